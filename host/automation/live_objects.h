// live_objects.h - the automation objects of each class still alive, so
// that the engine's shutdown can cut them loose from its model.
//
// QVObject, QVTable and QVIndex refer to model objects by id and live by
// the host's references, possibly past the engine's end. A new engine's
// model hands out the same ids to objects of its own, which an automation
// object of the old engine must neither read nor change.
#ifndef VOSK_HOST_AUTOMATION_LIVE_OBJECTS_H
#define VOSK_HOST_AUTOMATION_LIVE_OBJECTS_H

#include <algorithm>
#include <vector>

namespace vosk {

template <class Object>
class LiveObjects {
 public:
  static void Add(Object *object) { List().push_back(object); }
  static void Remove(Object *object) {
    auto &list = List();
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
  }
  static const std::vector<Object *> &All() { return List(); }

 private:
  static std::vector<Object *> &List() {
    static std::vector<Object *> list;
    return list;
  }
};

// Every live QVObject, QVTable and QVIndex lets go of its model object and
// acts from then on as for an object that was deleted. The engine calls it
// before it shuts down.
void DetachLiveAutomationObjects();

}  // namespace vosk

#endif
