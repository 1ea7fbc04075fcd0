// The one way the singly linked lists of the project grow: a node linked
// after the last one.
#pragma once

// Links the node after the list's last node (first and last of the list,
// next of the node); the node becomes the list's last.
template <typename List, typename Node>
void LinkAtEnd(List& list, Node* node) {
  if (list.last) {
    list.last->next = node;
  } else {
    list.first = node;
  }
  list.last = node;
}
