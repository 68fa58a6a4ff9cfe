/*
** plugin_handles.h - the plug-in's handles on shared bodies: ArrayRef, Tex,
** OidList, ExprNodeRef and OpaqueRef.
**
** Each handle is one pointer wide, like the engine's own, because handles
** cross the host interface by value: copying one adds a reference to its
** body, destroying one drops it, and the last drop frees the body through
** the release rules of vosk/shared_records.h (which this library defines
** for the plug-in side). A null body is the empty handle: the NullArray, the
** empty text, the empty list.
**
** Assignment references the new body before it drops the old one, so a
** handle may be assigned from a body reachable only through its old one.
*/
#ifndef VOSK_PLUGINS_SUPPORT_PLUGIN_HANDLES_H
#define VOSK_PLUGINS_SUPPORT_PLUGIN_HANDLES_H

#include "vosk/plugin_host.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The common shape: the body type and its rules for adding and dropping a
** reference. */
template <class B, void (*AddRef)(B *) noexcept, void (*Drop)(B *) noexcept>
class CountedHandle {
 public:
  CountedHandle() noexcept = default;
  /* Shares `body` (one more reference); null gives the empty handle. */
  explicit CountedHandle(B *body) noexcept : body_(body) { AddRef(body_); }
  CountedHandle(const CountedHandle &other) noexcept : body_(other.body_) { AddRef(body_); }
  CountedHandle &operator=(const CountedHandle &other) noexcept {
    Reset(other.body_);
    return *this;
  }
  ~CountedHandle() { Drop(body_); }

  /* Holds `body` instead; the same body changes nothing. */
  void Reset(B *body) noexcept {
    if (body == body_) return;
    AddRef(body);
    B *old = body_;
    body_ = body;
    Drop(old);
  }
  bool IsNull() const noexcept { return body_ == nullptr; }

 protected:
  B *body_ = nullptr;
};

namespace handle_rules {
inline void AddArray(ArrayBody *b) noexcept { ArrayBody::AddReference(b); }
inline void DropArray(ArrayBody *b) noexcept { ArrayBody::Release(b); }
inline void AddText(TexRep *r) noexcept { TexRepAddReference(r); }
inline void DropText(TexRep *r) noexcept { TexRepRelease(r); }
inline void AddNode(OidListNode *n) noexcept { OidListNode::AddReference(n); }
inline void DropNode(OidListNode *n) noexcept { OidListNode::Release(n); }
inline void AddExpr(ExprNode *n) noexcept { ExprNode::AddReference(n); }
inline void DropExpr(ExprNode *n) noexcept { ExprNode::Release(n); }
inline void AddOpaque(OpaqueObject *o) noexcept { OpaqueObject::AddReference(o); }
inline void DropOpaque(OpaqueObject *o) noexcept { OpaqueObject::Release(o); }
}  // namespace handle_rules

class ArrayRef : public CountedHandle<ArrayBody, handle_rules::AddArray, handle_rules::DropArray> {
 public:
  using CountedHandle::CountedHandle;
  ArrayBody *Body() const noexcept { return body_; }
  void Assign(const ArrayRef &other) noexcept { Reset(other.body_); }
  /* Both hold the same body (two NullArrays do). */
  bool SameBody(const ArrayRef &other) const noexcept { return body_ == other.body_; }
};

class Tex : public CountedHandle<TexRep, handle_rules::AddText, handle_rules::DropText> {
 public:
  using CountedHandle::CountedHandle;
  TexRep *Body() const noexcept { return body_; }
  int32_t Length() const noexcept { return body_ == nullptr ? 0 : body_->length; }
};

class OidList : public CountedHandle<OidListNode, handle_rules::AddNode, handle_rules::DropNode> {
 public:
  using CountedHandle::CountedHandle;
  OidListNode *First() const noexcept { return body_; }
  void Assign(const OidList &other) noexcept { Reset(other.body_); }
  void SetNode(OidListNode *node) noexcept { Reset(node); }
  bool operator==(const OidListNode *node) const noexcept { return body_ == node; }
  bool operator!=(const OidListNode *node) const noexcept { return body_ != node; }
};

class ExprNodeRef : public CountedHandle<ExprNode, handle_rules::AddExpr, handle_rules::DropExpr> {
 public:
  using CountedHandle::CountedHandle;
  ExprNode *Node() const noexcept { return body_; }
};

class OpaqueRef : public CountedHandle<OpaqueObject, handle_rules::AddOpaque, handle_rules::DropOpaque> {
 public:
  using CountedHandle::CountedHandle;
  OpaqueObject *Object() const noexcept { return body_; }
};

static_assert(sizeof(ArrayRef) == sizeof(void *) && sizeof(Tex) == sizeof(void *) &&
                  sizeof(OidList) == sizeof(void *),
              "handles cross the host interface as one pointer");

/* The empty handles a source file of a plug-in holds (its NullArray among
** them): empty from load to unload, so their destructors free nothing. */
struct FileNullHandles {
  Tex text;
  ExprNodeRef expr;
  ArrayRef nullArray;
  OpaqueRef opaque;
};

}  // namespace vosk

#endif
