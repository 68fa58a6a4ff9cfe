/*
** kept_list_tails.h - the last nodes of object-id lists, kept by each list's
** first node, so that appends in place to many lists in turn need not walk
** them.
**
** The table holds pointers only and proves nothing itself: the list
** operations keep a tail after proving it and check it before use. Freeing
** a node must forget every tail that names it, as first or as last, before
** its address can come back (OidListNode::Destroy calls ForgetListTails).
** A tail the table has no room for is simply not kept: the next append to
** that list walks it again.
*/
#ifndef VOSK_RUNTIME_KEPT_LIST_TAILS_H
#define VOSK_RUNTIME_KEPT_LIST_TAILS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* The last node kept for the list whose first node is first, when it was
** kept under stamp; else null. */
OidListNode *KeptListTail(const OidListNode *first, uint64_t stamp) noexcept;
/* Keeps last as the last node of the list whose first node is first,
** replacing what was kept for it. Tails kept under another stamp are the
** first to make room. */
void KeepListTail(OidListNode *first, OidListNode *last, uint64_t stamp) noexcept;
/* Forgets every tail whose first or last node is node. */
void ForgetListTails(const OidListNode *node) noexcept;

}  // namespace vosk

#endif  // VOSK_RUNTIME_KEPT_LIST_TAILS_H
