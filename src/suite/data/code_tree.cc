#include "suite/data/code_tree.h"

#include <map>
#include <memory>
#include <set>

#include "qxcgl/convert.h"
#include "store/rows.h"

namespace qxcgl::data {
namespace {

// Where a record stands in the tree; id 0 stands for "no record".
struct TreePlace {
  int32_t id = 0;
  int32_t level = 0;
  int32_t root = 0;
  std::string full_name;
};

struct Node {
  int32_t id = 0;
  std::string name;
  int32_t parent = 0;  // as stored before the rebuild
};

// The proper prefixes of number that end on a character boundary, longest
// first.
std::vector<std::string> ProperPrefixes(std::string_view number) {
  std::vector<std::string> prefixes;
  for (size_t length = number.size(); length-- > 1;) {
    const bool inside_character = (static_cast<unsigned char>(number[length]) & 0xC0) == 0x80;
    if (!inside_character) prefixes.emplace_back(number.substr(0, length));
  }
  return prefixes;
}

// The least text above every text that begins with prefix; "" when none is.
std::string PrefixEnd(std::string_view prefix) {
  std::string end(prefix);
  while (!end.empty() && static_cast<unsigned char>(end.back()) == 0xFF) end.pop_back();
  if (!end.empty()) end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
  return end;
}

// Names of the tree's table and columns, quoted for statements.
struct Names {
  explicit Names(const CodeTree& tree)
      : table(store::QuoteIdentifier(tree.table)),
        id(store::QuoteIdentifier(tree.id_column)),
        in_scope(tree.scope_column ? " AND " + store::QuoteIdentifier(tree.scope_column) + " = ?2" : ""),
        root(tree.keeps_root ? "FRootID" : "0") {}
  std::string table, id, in_scope, root;
};

// A statement whose ?2 (if any) is bound to the scope.
std::unique_ptr<store::Statement> Prepare(store::Connection& connection, const CodeTree& tree, int32_t scope,
                                          const std::string& sql) {
  std::unique_ptr<store::Statement> stmt = connection.Prepare(sql);
  if (tree.scope_column) stmt->Bind(2, Variant(scope));
  return stmt;
}

// The place of the parent of a record numbered `number`. Records in
// `placed` were placed earlier in this rebuild and count with their new
// place.
TreePlace ParentPlace(store::Connection& connection, const CodeTree& tree, int32_t scope, std::string_view number,
                      const std::map<int32_t, TreePlace>& placed) {
  const Names names(tree);
  std::unique_ptr<store::Statement> stmt =
      Prepare(connection, tree, scope,
              "SELECT " + names.id + ", FLevel, " + names.root + ", FFullName FROM " + names.table +
                  " WHERE FNumber = ?1 COLLATE NOCASE" + names.in_scope);
  for (const std::string& prefix : ProperPrefixes(number)) {
    stmt->Reset();
    stmt->Bind(1, Variant(prefix));
    if (!stmt->Step()) continue;
    const int32_t id = CLng(stmt->Column(0));
    if (auto it = placed.find(id); it != placed.end()) return it->second;
    return {id, CLng(stmt->Column(1)), CLng(stmt->Column(2)), CStr(stmt->Column(3))};
  }
  return {};
}

// The records whose numbers begin with prefix, without regard to the case
// of ASCII letters (as numbers are unique), added to `nodes` by number.
void CollectUnder(store::Connection& connection, const CodeTree& tree, int32_t scope, const std::string& prefix,
                  std::map<std::string, Node>& nodes) {
  const Names names(tree);
  const std::string folded = ToLower(prefix);
  const std::string end = PrefixEnd(folded);
  std::string sql = "SELECT " + names.id + ", FNumber, FName, FParentID FROM " + names.table +
                    " WHERE FNumber >= ?1 COLLATE NOCASE" + names.in_scope;
  if (!end.empty()) sql += " AND FNumber < ?3 COLLATE NOCASE";
  std::unique_ptr<store::Statement> stmt = Prepare(connection, tree, scope, sql);
  stmt->Bind(1, Variant(folded));
  if (!end.empty()) stmt->Bind(3, Variant(end));
  while (stmt->Step()) {
    std::string number = CStr(stmt->Column(1));
    if (!ToLower(number).starts_with(folded)) continue;
    nodes.emplace(std::move(number), Node{CLng(stmt->Column(0)), CStr(stmt->Column(2)), CLng(stmt->Column(3))});
  }
}

}  // namespace

const CodeTree& AccountTree() {
  static const CodeTree tree{"t_Account", "FAccountID", nullptr, true};
  return tree;
}

const CodeTree& ItemTree() {
  static const CodeTree tree{"t_Item", "FItemID", "FItemClassID", false};
  return tree;
}

void RebuildTree(store::Connection& connection, const CodeTree& tree, int32_t scope,
                 const std::vector<std::string>& numbers) {
  const Names names(tree);
  std::map<std::string, Node> nodes;  // a parent sorts before its children
  std::set<int32_t> touched;          // records whose detail flag may change
  for (const std::string& number : numbers) {
    if (number.empty()) continue;
    touched.insert(ParentPlace(connection, tree, scope, number, {}).id);
    CollectUnder(connection, tree, scope, number, nodes);
  }

  std::map<int32_t, TreePlace> placed;
  std::unique_ptr<store::Statement> place_node =
      connection.Prepare("UPDATE " + names.table + " SET FParentID = ?1, FLevel = ?2, FFullName = ?3" +
                         (tree.keeps_root ? ", FRootID = ?4" : "") + " WHERE " + names.id + " = ?5");
  for (const auto& [number, node] : nodes) {
    const TreePlace parent = ParentPlace(connection, tree, scope, number, placed);
    TreePlace place{node.id, 1, node.id, node.name};
    if (parent.id != 0) {
      place.level = parent.level + 1;
      place.root = parent.root;
      place.full_name = parent.full_name + std::string(kFullNameSeparator) + node.name;
    }
    place_node->Reset();
    place_node->Bind(1, Variant(parent.id));
    place_node->Bind(2, Variant(place.level));
    place_node->Bind(3, Variant(place.full_name));
    if (tree.keeps_root) place_node->Bind(4, Variant(place.root));
    place_node->Bind(5, Variant(node.id));
    place_node->Step();
    touched.insert({node.id, node.parent, parent.id});
    placed.emplace(node.id, std::move(place));
  }

  touched.erase(0);
  std::unique_ptr<store::Statement> mark_detail =
      connection.Prepare("UPDATE " + names.table + " SET FDetail = CASE WHEN EXISTS (SELECT 1 FROM " +
                         names.table + " AS sub WHERE sub.FParentID = ?1) THEN 0 ELSE 1 END WHERE " + names.id +
                         " = ?1");
  for (int32_t id : touched) {
    mark_detail->Reset();
    mark_detail->Bind(1, Variant(id));
    mark_detail->Step();
  }
}

std::string TreeFullName(store::Connection& connection, const CodeTree& tree, int32_t id,
                         std::string_view separator) {
  // Deeper than any number is long: a guard against a damaged tree.
  constexpr int kMaxDepth = 1000;
  const Names quoted(tree);
  std::unique_ptr<store::Statement> stmt =
      connection.Prepare("SELECT FName, FParentID FROM " + quoted.table + " WHERE " + quoted.id + " = ?");
  std::vector<std::string> names;
  for (int depth = 0; id != 0 && depth < kMaxDepth; ++depth) {
    stmt->Reset();
    stmt->Bind(1, Variant(id));
    if (!stmt->Step()) break;
    names.push_back(CStr(stmt->Column(0)));
    id = CLng(stmt->Column(1));
  }
  std::string full_name;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (name != names.rbegin()) full_name += separator;
    full_name += *name;
  }
  return full_name;
}

int32_t ParentOf(store::Connection& connection, const CodeTree& tree, int32_t scope, std::string_view number) {
  return ParentPlace(connection, tree, scope, number, {}).id;
}

std::string FirstChild(store::Connection& connection, const CodeTree& tree, int32_t id) {
  std::unique_ptr<store::Statement> stmt = connection.Prepare(
      "SELECT FNumber FROM " + store::QuoteIdentifier(tree.table) + " WHERE FParentID = ? ORDER BY FNumber LIMIT 1");
  stmt->Bind(1, Variant(id));
  return stmt->Step() ? CStr(stmt->Column(0)) : "";
}

}  // namespace qxcgl::data
