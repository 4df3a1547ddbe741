// The only names the backup folder commands accept: a prefix ("tikranext-backup-" or
// "tikranext-safety-backup-"), a middle of 1 … 120 ASCII letters, digits, "-" and "_", and a
// suffix, the first of ".enc.json", ".plain.json", ".encrypted.json", ".json" the name ends
// with. So no name can hold a path separator, a dot of its own or anything outside ASCII.
#pragma once

#include <string_view>

namespace tikra::host {

bool isBackupFileName(std::string_view name);
// A valid name that starts with the safety backup prefix.
bool isSafetyBackupName(std::string_view name);

}  // namespace tikra::host
