// The one list container: a doubly linked list whose payloads are referenced, copied, or stored
// inside the nodes.
#pragma once

#include <cstddef>
#include <cstdint>

struct ItemNode {
  ItemNode* next;
  ItemNode* prev;
  // StoreReference: the caller's data. StoreCopy: the node's own copy, which sits right after
  // the node in the same allocation. StoreInline: the first bytes of the payload itself, which
  // runs on past the end of the record (see itemPayload).
  void* payload;
};

// Room for many nodes of one size in one allocation; owned by its list.
struct ItemBlock;

inline constexpr uint16_t StoreReference = 0;
inline constexpr uint16_t StoreCopy = 1;
inline constexpr uint16_t StoreInline = 2;

struct ItemList {
  ItemNode* head = nullptr;
  ItemNode* tail = nullptr;
  // Counts are 32-bit: a 64 KB entry of blank lines has more lines than 16 bits can count.
  int32_t count = 0;
  uint16_t itemSize = 0;
  int32_t maxCount = 0;  // 0: no limit
  uint16_t storage = StoreReference;
  // StoreReference and StoreCopy nodes of the list's itemSize are cut from these blocks, and
  // removed ones wait in `spare` to be used again: a menu of 25,000 records then costs a few
  // allocations instead of 50,000. clearList frees the blocks.
  ItemBlock* blocks = nullptr;
  ItemNode* spare = nullptr;
};

inline constexpr uint16_t ListErrNone = 0;
inline constexpr uint16_t ListErrNoMemory = 1;
inline constexpr uint16_t ListErrFull = 2;
inline constexpr uint16_t ListErrArgument = 3;

// Why the last failing list operation failed.
extern uint16_t listError;

// The payload of a node of a list with the given storage mode.
inline void* itemPayload(ItemNode* node, uint16_t storage) {
  return storage == StoreInline ? static_cast<void*>(&node->payload) : node->payload;
}
template <typename T>
T* itemAs(ItemNode* node, const ItemList& list) {
  return static_cast<T*>(itemPayload(node, list.storage));
}

// Bytes a StoreInline node of `size` payload bytes takes (the TextView grows line nodes in place).
inline std::size_t inlineNodeSize(std::size_t size) {
  std::size_t needed = offsetof(ItemNode, payload) + size;
  return needed < sizeof(ItemNode) ? sizeof(ItemNode) : needed;
}

void resetList(ItemList* list);
void createList(ItemList* list, uint16_t itemSize, uint16_t storage, int32_t maxCount);
void clearList(ItemList* list);
// Makes room for count more items of the list's itemSize in one block, so that appending them
// allocates nothing; a list that is about to take many items costs one allocation. 1 on
// success, 0 on failure (StoreInline lists have no blocks; listError says why).
int reserveItems(ItemList* list, int32_t count);
// 1 on success, 0 on failure (listError says why; the list is unchanged). With null data a
// copied or inline payload is left for the caller to fill (through list->tail for an append).
int appendItemSized(ItemList* list, const void* data, std::size_t size);
int appendItem(ItemList* list, const void* data);
// The new node, linked just before `before`; null on failure.
ItemNode* insertItemSized(ItemList* list, ItemNode* before, const void* data, std::size_t size);
ItemNode* insertItem(ItemList* list, ItemNode* before, const void* data);
// Unlinks and frees the node; returns its successor, or its predecessor when it was the tail.
ItemNode* removeItem(ItemList* list, ItemNode* node);

// The row, among rows visible rows now, of the item at index shown at row among oldRows before
// (a menu's bar, a text's cursor line; all from 0): a list shown from its first item stays so
// while the item fits, else the item keeps its distance from the last row, as moving down or
// paging to it leaves it.
int keptRow(int32_t index, int row, int oldRows, int rows);
