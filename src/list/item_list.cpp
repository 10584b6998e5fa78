#include "list/item_list.h"

#include <cstdlib>
#include <cstring>

uint16_t listError = ListErrNone;

namespace {

ItemNode* newNode(ItemList* list, const void* data, std::size_t size) {
  listError = ListErrNoMemory;
  if (list->maxCount != 0 && list->count >= list->maxCount) {
    listError = ListErrFull;
    return nullptr;
  }
  std::size_t bytes = list->storage == StoreInline ? inlineNodeSize(size) : sizeof(ItemNode);
  auto* node = static_cast<ItemNode*>(std::malloc(bytes));
  if (!node) return nullptr;
  node->next = node->prev = nullptr;
  if (list->storage == StoreInline) {
    if (size) std::memcpy(&node->payload, data, size);
  } else if (list->storage == StoreCopy) {
    void* block = std::malloc(size ? size : 1);
    if (!block) {
      std::free(node);
      return nullptr;
    }
    if (size) std::memcpy(block, data, size);
    node->payload = block;
  } else {
    node->payload = const_cast<void*>(data);
  }
  return node;
}

void freeNode(const ItemList* list, ItemNode* node) {
  if (list->storage == StoreCopy) std::free(node->payload);
  std::free(node);
}

}  // namespace

void resetList(ItemList* list) {
  list->head = list->tail = nullptr;
  list->count = 0;
  list->maxCount = 0;
  list->storage = StoreReference;
  listError = ListErrNone;
}

void createList(ItemList* list, uint16_t itemSize, uint16_t storage, int32_t maxCount) {
  resetList(list);
  list->itemSize = itemSize;
  list->storage = storage;
  list->maxCount = maxCount;
}

void clearList(ItemList* list) {
  for (ItemNode* node = list->head; node;) {
    ItemNode* next = node->next;
    freeNode(list, node);
    node = next;
  }
  createList(list, list->itemSize, list->storage, list->maxCount);
}

int appendItemSized(ItemList* list, const void* data, std::size_t size) {
  if (!list) {
    listError = ListErrArgument;
    return 0;
  }
  ItemNode* node = newNode(list, data, size);
  if (!node) return 0;
  node->prev = list->tail;
  if (list->tail) {
    list->tail->next = node;
  } else {
    list->head = node;
  }
  list->tail = node;
  ++list->count;
  listError = ListErrNone;
  return 1;
}

int appendItem(ItemList* list, const void* data) {
  return appendItemSized(list, data, list ? list->itemSize : 0);
}

ItemNode* insertItemSized(ItemList* list, ItemNode* before, const void* data, std::size_t size) {
  if (!list || !before) {
    listError = ListErrArgument;
    return nullptr;
  }
  ItemNode* node = newNode(list, data, size);
  if (!node) return nullptr;
  node->next = before;
  node->prev = before->prev;
  before->prev = node;
  if (node->prev) {
    node->prev->next = node;
  } else {
    list->head = node;
  }
  ++list->count;
  listError = ListErrNone;
  return node;
}

ItemNode* insertItem(ItemList* list, ItemNode* before, const void* data) {
  return insertItemSized(list, before, data, list ? list->itemSize : 0);
}

ItemNode* removeItem(ItemList* list, ItemNode* node) {
  if (!list || !node || list->count == 0) {
    listError = ListErrArgument;
    return nullptr;
  }
  ItemNode* neighbour = node->next ? node->next : node->prev;
  if (node->prev) {
    node->prev->next = node->next;
  } else {
    list->head = node->next;
  }
  if (node->next) {
    node->next->prev = node->prev;
  } else {
    list->tail = node->prev;
  }
  freeNode(list, node);
  --list->count;
  return neighbour;
}
