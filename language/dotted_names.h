/*
** dotted_names.h - valid identifiers for objects read with dots in their
** names.
**
** A module file may be read while "." counts as an identifier character.
** Afterwards every object whose identifier holds a dot is renamed once:
** each dot becomes "_", and a name already taken gets the first free
** numbered variant. The renames are recorded as model changes whatever the
** input mode, so a later save writes the new names.
*/
#ifndef VOSK_LANGUAGE_DOTTED_NAMES_H
#define VOSK_LANGUAGE_DOTTED_NAMES_H

namespace vosk {

/* Renames every object whose identifier contains a dot (dots are no
** identifier characters while it runs, and allowed again afterwards when
** they were before). True when any object got a new name. */
bool RenameDottedObjects();

/* The object store's switch that records every change while set; installed
** by its owner. The default does nothing. */
using TrackAllChangesSwitch = void (*)(bool on);
TrackAllChangesSwitch InstallTrackAllChanges(TrackAllChangesSwitch change);

}  // namespace vosk

#endif  // VOSK_LANGUAGE_DOTTED_NAMES_H
