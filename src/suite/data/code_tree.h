// Records that form a tree from their codes: the chart of accounts, and
// the items of each item class. A record's parent is the longest existing
// record (of the same scope) whose number is a proper prefix of its own.
// The server keeps each record's tree fields in line with that rule:
// FParentID (0 at the top), FLevel (1 at the top), FFullName (the names
// from the top down, joined by "_"), FDetail (True for a leaf) and, where
// the table keeps one, FRootID (the top record of its branch; itself at
// the top). Every table has the columns FNumber and FName.
#ifndef QXCGL_SUITE_DATA_CODE_TREE_H_
#define QXCGL_SUITE_DATA_CODE_TREE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/connection.h"

namespace qxcgl::data {

struct CodeTree {
  const char* table;
  const char* id_column;
  const char* scope_column;  // the column trees are kept apart by; nullptr for one tree
  bool keeps_root;           // whether the table has FRootID
};

// t_Account: one tree.
const CodeTree& AccountTree();
// t_Item: one tree per item class.
const CodeTree& ItemTree();

// Separator of the stored full names.
inline constexpr std::string_view kFullNameSeparator = "_";

// Brings the tree fields in line after records of `scope` were written:
// of every record whose number begins with one of `numbers` (the numbers a
// record had before and after a write), and the detail flags of their
// parents before and after. `scope` is ignored for a tree without scope.
// REQUIRES: inside the write's transaction.
void RebuildTree(store::Connection& connection, const CodeTree& tree, int32_t scope,
                 const std::vector<std::string>& numbers);

// The names of the records from the top of the tree down to record `id`,
// joined by separator; "" when there is no such record.
std::string TreeFullName(store::Connection& connection, const CodeTree& tree, int32_t id,
                         std::string_view separator);

// The identifier of the record that would be the parent of a record
// numbered `number` in `scope`; 0 at the top.
int32_t ParentOf(store::Connection& connection, const CodeTree& tree, int32_t scope, std::string_view number);

// The number of a child of record `id`; "" when it has none.
std::string FirstChild(store::Connection& connection, const CodeTree& tree, int32_t id);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_CODE_TREE_H_
