#include "list/item_list.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

uint16_t listError = ListErrNone;

struct alignas(std::max_align_t) ItemBlock {
  ItemBlock* next;
  std::size_t slots;
  std::size_t used;
  std::size_t mappedBytes;  // 0: from malloc
  // The slots follow.
};

namespace {

constexpr std::size_t kFirstBlockSlots = 16;
// Blocks grow fourfold up to this: big enough that a large menu takes a handful of blocks,
// small enough that the unused end of the last one stays untouched address space.
constexpr std::size_t kMaxBlockBytes = std::size_t{4} << 20;
// A reserved block this large is mapped with its pages already there: it is about to be filled
// to the end, and one populating call is much cheaper than a page fault for every 4 KiB.
constexpr std::size_t kMappedBlockBytes = std::size_t{256} << 10;

bool pooled(const ItemList* list, std::size_t size) {
  return list->storage == StoreReference || (list->storage == StoreCopy && size == list->itemSize);
}

// A payload sits at sizeof(ItemNode) from its slot, so slots need only the node's alignment;
// for a 76-byte record that is 104 bytes a slot instead of 112.
std::size_t slotBytes(const ItemList* list) {
  std::size_t bytes = sizeof(ItemNode) + (list->storage == StoreCopy ? list->itemSize : 0);
  constexpr std::size_t align = alignof(ItemNode);
  return (bytes + align - 1) / align * align;
}

char* firstSlot(ItemBlock* block) {
  return reinterpret_cast<char*>(block + 1);
}

bool inBlocks(const ItemList* list, const ItemNode* node) {
  auto at = reinterpret_cast<std::uintptr_t>(node);
  std::size_t bytes = slotBytes(list);
  for (ItemBlock* block = list->blocks; block; block = block->next) {
    auto first = reinterpret_cast<std::uintptr_t>(firstSlot(block));
    if (at >= first && at < first + block->slots * bytes) return true;
  }
  return false;
}

ItemBlock* newBlock(ItemList* list, std::size_t slots, bool filling) {
  std::size_t bytes = sizeof(ItemBlock) + slots * slotBytes(list);
  ItemBlock* block = nullptr;
  std::size_t mapped = 0;
#ifdef MAP_POPULATE
  if (filling && bytes >= kMappedBlockBytes) {
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (at != MAP_FAILED) {
      block = static_cast<ItemBlock*>(at);
      mapped = bytes;
    }
  }
#endif
  if (!block) block = static_cast<ItemBlock*>(std::malloc(bytes));
  if (!block) return nullptr;
  block->next = list->blocks;
  block->slots = slots;
  block->used = 0;
  block->mappedBytes = mapped;
  list->blocks = block;
  return block;
}

void freeBlock(ItemBlock* block) {
  if (block->mappedBytes)
    munmap(block, block->mappedBytes);
  else
    std::free(block);
}

// A spare slot, or the next one of the newest block (a new block when that one is full).
ItemNode* takeSlot(ItemList* list) {
  if (ItemNode* node = list->spare) {
    list->spare = node->next;
    return node;
  }
  ItemBlock* block = list->blocks;
  if (!block || block->used == block->slots) {
    std::size_t slots = block ? block->slots * 4 : kFirstBlockSlots;
    if (block && slots * slotBytes(list) > kMaxBlockBytes) slots = block->slots;
    block = newBlock(list, slots, false);
    if (!block) return nullptr;
  }
  return reinterpret_cast<ItemNode*>(firstSlot(block) + block->used++ * slotBytes(list));
}

// A node of its own allocation, for the sizes the blocks do not hold (or when no block could
// be had).
ItemNode* looseNode(const ItemList* list, std::size_t size) {
  std::size_t bytes = list->storage == StoreInline ? inlineNodeSize(size)
                      : list->storage == StoreCopy ? sizeof(ItemNode) + size
                                                   : sizeof(ItemNode);
  return static_cast<ItemNode*>(std::malloc(bytes));
}

ItemNode* newNode(ItemList* list, const void* data, std::size_t size) {
  listError = ListErrNoMemory;
  if (list->maxCount != 0 && list->count >= list->maxCount) {
    listError = ListErrFull;
    return nullptr;
  }
  ItemNode* node = pooled(list, size) ? takeSlot(list) : nullptr;
  if (!node) node = looseNode(list, size);
  if (!node) return nullptr;
  node->next = node->prev = nullptr;
  if (list->storage == StoreInline) {
    if (size && data) std::memcpy(&node->payload, data, size);
  } else if (list->storage == StoreCopy) {
    node->payload = node + 1;
    if (size && data) std::memcpy(node->payload, data, size);
  } else {
    node->payload = const_cast<void*>(data);
  }
  return node;
}

void freeNode(ItemList* list, ItemNode* node) {
  if (list->storage != StoreInline && inBlocks(list, node)) {
    node->next = list->spare;
    list->spare = node;
  } else {
    std::free(node);
  }
}

}  // namespace

void resetList(ItemList* list) {
  list->head = list->tail = nullptr;
  list->blocks = nullptr;
  list->spare = nullptr;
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
  bool checkBlocks = list->storage != StoreInline && list->blocks;
  for (ItemNode* node = list->head; node;) {
    ItemNode* next = node->next;
    if (!checkBlocks || !inBlocks(list, node)) std::free(node);
    node = next;
  }
  for (ItemBlock* block = list->blocks; block;) {
    ItemBlock* next = block->next;
    freeBlock(block);
    block = next;
  }
  createList(list, list->itemSize, list->storage, list->maxCount);
}

int reserveItems(ItemList* list, int32_t count) {
  if (!list || count < 0 || list->storage == StoreInline) {
    listError = ListErrArgument;
    return 0;
  }
  std::size_t room = 0;
  for (ItemNode* node = list->spare; node && room < std::size_t(count); node = node->next) ++room;
  if (ItemBlock* block = list->blocks) room += block->slots - block->used;
  listError = ListErrNone;
  if (room >= std::size_t(count)) return 1;
  // The slots of the newest block that are still free are left unused; a reserve is asked for
  // before the appends it is for.
  if (!newBlock(list, std::size_t(count), true)) {
    listError = ListErrNoMemory;
    return 0;
  }
  return 1;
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

int keptRow(int32_t index, int row, int oldRows, int rows) {
  if (rows <= 0) return 0;
  if (row == index) return index < rows ? row : rows - 1;
  int kept = rows - 1 - (oldRows - 1 - row);
  int highest = index < rows - 1 ? static_cast<int>(index) : rows - 1;
  return kept < 0 ? 0 : (kept > highest ? highest : kept);
}
