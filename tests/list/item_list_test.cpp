/*
 * Drives the doubly linked ItemList through its three storage modes and checks its links, count,
 * values and error codes. createList sets item size, mode and limit, appends and inserts add
 * nodes, and clearList empties the list for further use. Failed calls return 0 or null; the reason
 * is in the shared listError, which is read before the next list call.
 */
#include "list/item_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<int> values(const ItemList& list) {
  std::vector<int> out;
  for (ItemNode* n = list.head; n; n = n->next) out.push_back(*itemAs<int>(n, list));
  return out;
}

// Links agree in both directions and count matches the nodes.
void expectConsistent(const ItemList& list) {
  // prev trails one node behind the walk, so after the loop it is the last node, or null for an
  // empty list, and tail has to match it.
  int n = 0;
  ItemNode* prev = nullptr;
  for (ItemNode* node = list.head; node; node = node->next, ++n) {
    EXPECT_EQ(node->prev, prev);
    prev = node;
  }
  EXPECT_EQ(list.tail, prev);
  EXPECT_EQ(list.count, n);
}

}  // namespace

TEST(ItemList, AppendInsertRemoveInEveryStorageMode) {
  for (uint16_t storage : {StoreReference, StoreCopy, StoreInline}) {
    SCOPED_TRACE(storage);
    static int data[] = {1, 2, 3, 4};
    ItemList list;
    createList(&list, sizeof(int), storage, 0);
    ASSERT_EQ(appendItem(&list, &data[1]), 1);
    EXPECT_EQ(list.head, list.tail);
    EXPECT_EQ(list.head->prev, nullptr);
    EXPECT_EQ(list.head->next, nullptr);
    ASSERT_EQ(appendItem(&list, &data[3]), 1);
    // insertItem puts the new node before the given one: 2 and 4 are there, 1 goes before the head
    // and 3 before the tail.
    ItemNode* head = insertItem(&list, list.head, &data[0]);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(list.head, head);
    ASSERT_NE(insertItem(&list, list.tail, &data[2]), nullptr);
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3, 4}));
    expectConsistent(list);

    // removeItem returns the node after the removed one, or the one before it when the tail was
    // removed, and null once the list is empty.
    EXPECT_EQ(*itemAs<int>(removeItem(&list, list.head), list), 2);  // the new head
    EXPECT_EQ(*itemAs<int>(removeItem(&list, list.tail), list), 3);  // the new tail
    expectConsistent(list);
    removeItem(&list, list.head);
    EXPECT_EQ(removeItem(&list, list.head), nullptr);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0);
    // head is null by now, so this is a missing argument. The removal that emptied the list
    // returned null too, so null alone does not tell which it was.
    EXPECT_EQ(removeItem(&list, list.head), nullptr);
    EXPECT_EQ(listError, ListErrArgument);
    clearList(&list);
  }
}

TEST(ItemList, CopiesArePrivateReferencesAreNot) {
  int value = 7;
  ItemList copies, references;
  createList(&copies, sizeof(int), StoreCopy, 0);
  createList(&references, sizeof(int), StoreReference, 0);
  appendItem(&copies, &value);
  appendItem(&references, &value);
  value = 8;
  EXPECT_EQ(*itemAs<int>(copies.head, copies), 7);
  EXPECT_EQ(itemAs<int>(references.head, references), &value);
  clearList(&copies);
  clearList(&references);  // never frees the caller's data
  EXPECT_EQ(value, 8);
}

TEST(ItemList, LimitRefusesAndLeavesTheListAlone) {
  ItemList list;
  // Two bytes hold a letter and its terminator, and at most two items fit; the 0 that other tests
  // pass as the limit sets none.
  createList(&list, 2, StoreInline, 2);
  const char a[] = "a", b[] = "b";
  EXPECT_EQ(appendItem(&list, a), 1);
  EXPECT_EQ(appendItem(&list, b), 1);
  EXPECT_EQ(appendItem(&list, a), 0);
  EXPECT_EQ(listError, ListErrFull);
  EXPECT_EQ(insertItem(&list, list.head, a), nullptr);
  EXPECT_EQ(listError, ListErrFull);
  expectConsistent(list);
  EXPECT_EQ(list.count, 2);

  // Clearing also resets listError, still ListErrFull from the insert above, and keeps size, mode
  // and limit, so the list takes items again without createList.
  clearList(&list);
  EXPECT_EQ(listError, ListErrNone);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.itemSize, 2);
  EXPECT_EQ(list.storage, StoreInline);
  EXPECT_EQ(list.maxCount, 2);
  EXPECT_EQ(appendItem(&list, b), 1);
  EXPECT_STREQ(itemAs<char>(list.head, list), "b");
  clearList(&list);
}

TEST(ItemList, InlinePayloadsOfTheirOwnSize) {
  ItemList list;
  createList(&list, 2, StoreInline, 0);
  std::string longText(300, 'x');
  // The size given here counts instead of the list's item size of 2: 301 bytes, the terminator
  // included.
  appendItemSized(&list, longText.c_str(), longText.size() + 1);
  appendItemSized(&list, "", 1);
  EXPECT_EQ(std::strlen(itemAs<char>(list.head, list)), 300u);
  EXPECT_STREQ(itemAs<char>(list.tail, list), "");
  clearList(&list);
}

TEST(ItemList, MissingArguments) {
  int x = 0;
  EXPECT_EQ(insertItemSized(nullptr, nullptr, &x, 4), nullptr);
  EXPECT_EQ(listError, ListErrArgument);
  EXPECT_EQ(appendItemSized(nullptr, &x, 4), 0);
  EXPECT_EQ(listError, ListErrArgument);
  ItemList list;
  createList(&list, 4, StoreCopy, 0);
  EXPECT_EQ(removeItem(&list, nullptr), nullptr);
  EXPECT_EQ(listError, ListErrArgument);
}

// Enough copies to fill several of the list's blocks, with removals in the middle whose room the
// next appends take again, and copies of other sizes that live outside the blocks.
TEST(ItemList, ManyCopiesKeepTheirValuesThroughRemovalAndReuse) {
  ItemList list;
  createList(&list, sizeof(int), StoreCopy, 0);
  std::vector<int> expected;
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(appendItem(&list, &i), 1);
    if (i % 3 != 0) expected.push_back(i);
  }
  ItemNode* node = list.head;
  // i numbers the original items. removeItem hands back the next node, so the walk never reads a
  // removed one. The last item, 2999, is kept (2999 % 3 is 2); removing the tail would give the
  // node before it and the walk would turn back.
  for (int i = 0; node; ++i) node = (i % 3 == 0) ? removeItem(&list, node) : node->next;
  for (int i = 0; i < 1000; ++i) {
    int value = -i;
    ASSERT_EQ(appendItem(&list, &value), 1);
    expected.push_back(value);
  }
  const char wide[] = "a copy larger than an int";
  ASSERT_NE(insertItemSized(&list, list.head, wide, sizeof wide), nullptr);
  EXPECT_STREQ(itemAs<char>(list.head, list), wide);
  // Has to go before values is called, which reads each payload as an int.
  removeItem(&list, list.head);
  EXPECT_EQ(values(list), expected);
  expectConsistent(list);
  clearList(&list);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(appendItem(&list, &expected[0]), 1);
  EXPECT_EQ(values(list), (std::vector<int>{expected[0]}));
  clearList(&list);
}

// A reserve large enough to be mapped: the appends after it take consecutive slots of one block,
// null data leaves the copy to the caller, and the list frees the block like any other.
TEST(ItemList, ReservedItemsTakeOneBlockAndNullDataIsFilledInPlace) {
  struct Record {
    char bytes[76];
  };
  constexpr int kItems = 5000;  // over 500 KB of slots
  ItemList list;
  createList(&list, sizeof(Record), StoreCopy, 0);
  ASSERT_EQ(reserveItems(&list, kItems), 1);
  std::vector<ItemNode*> nodes;
  for (int i = 0; i < kItems; ++i) {
    ASSERT_EQ(appendItem(&list, nullptr), 1);
    std::memset(itemAs<Record>(list.tail, list)->bytes, i % 251, sizeof(Record));
    nodes.push_back(list.tail);
  }
  // From one node to the next there is room for a node and a record, plus less than 8 bytes of
  // padding.
  auto stride = reinterpret_cast<char*>(nodes[1]) - reinterpret_cast<char*>(nodes[0]);
  EXPECT_GE(stride, static_cast<std::ptrdiff_t>(sizeof(ItemNode) + sizeof(Record)));
  EXPECT_LT(stride, static_cast<std::ptrdiff_t>(sizeof(ItemNode) + sizeof(Record) + 8));
  for (int i = 1; i < kItems; ++i) {
    ASSERT_EQ(reinterpret_cast<char*>(nodes[i]) - reinterpret_cast<char*>(nodes[i - 1]), stride)
        << i;
    ASSERT_EQ(itemAs<Record>(nodes[i], list)->bytes[75], static_cast<char>(i % 251)) << i;
  }
  EXPECT_EQ(list.count, kItems);
  expectConsistent(list);
  clearList(&list);
  EXPECT_EQ(list.blocks, nullptr);
  ItemList inline_;
  createList(&inline_, 0, StoreInline, 0);
  EXPECT_EQ(reserveItems(&inline_, 10), 0);
  EXPECT_EQ(reserveItems(&list, -1), 0);
  EXPECT_EQ(listError, ListErrArgument);
}
