/*
** kept_list_nodes.h - for object-id lists, the node where the last in-place
** insertion went, kept by each list's first node, so that insertions in
** place to many lists in turn need not walk them.
**
** The table holds pointers only and proves nothing itself: the list
** operations keep a node after proving its list and check it before use.
** Freeing a node must forget every entry that names it, as first or as
** kept node, before its address can come back (OidListNode::Destroy calls
** ForgetKeptListNodes). An entry the table has no room for is simply not
** kept: the next insertion into that list walks it again.
*/
#ifndef VOSK_RUNTIME_KEPT_LIST_NODES_H
#define VOSK_RUNTIME_KEPT_LIST_NODES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* The node kept for the list whose first node is first, when it was kept
** under stamp; else null. */
OidListNode *KeptListNode(const OidListNode *first, uint64_t stamp) noexcept;
/* Keeps node for the list whose first node is first, replacing what was
** kept for it. Entries kept under another stamp are the first to make
** room. */
void KeepListNode(OidListNode *first, OidListNode *node, uint64_t stamp) noexcept;
/* Forgets every entry whose first or kept node is node. */
void ForgetKeptListNodes(const OidListNode *node) noexcept;

}  // namespace vosk

#endif  // VOSK_RUNTIME_KEPT_LIST_NODES_H
