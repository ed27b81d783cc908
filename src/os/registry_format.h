// The text form of the persistent registry tree.
//
//   qxcgl-registry 1
//   K "<path>"                      one line per key, ancestors first; root is ""
//   V <type> "<name>" <hex bytes>   the values of the key above
//   crc32 <8 hex digits>            CRC-32 of every byte before this line
//
// Paths are escaped components joined by '\'. Inside quotes every byte outside
// '!'..'~', and '"', '%' and '\', is written as '%' and two lower-case hex
// digits, so no field holds a blank or a line break. The parser is strict: any
// deviation, a checksum mismatch, a key without its parent or a repeated key or
// value name marks the text damaged.
#ifndef QXCGL_OS_REGISTRY_FORMAT_H_
#define QXCGL_OS_REGISTRY_FORMAT_H_

#include <string>
#include <string_view>

#include "os/registry_tree.h"

namespace qxcgl::os {

enum class RegistryParse {
  kOk,
  kDamaged,
  // Intact header of a later format version: readable by a newer build only.
  kNewerVersion,
};

std::string SerializeRegistry(const RegistryTree& tree);
// `lines` (the header and the key and value lines, each ending in '\n') with
// the checksum line appended.
std::string SealRegistryText(std::string lines);
// Sets *tree only on kOk.
RegistryParse ParseRegistry(std::string_view text, RegistryTree* tree);

}  // namespace qxcgl::os

#endif  // QXCGL_OS_REGISTRY_FORMAT_H_
