// Current, temporary and created folders. Each names the encoding of its paths; they differ
// only on hosts whose code page is not UTF-8.
#pragma once

#include <string>
#include <vector>

namespace platform {

class FolderNames;

// The current directory, UTF-8, without a trailing delimiter except at a root.
std::string CurrentFolder();
// TEMP, else TMP (non-empty values only), else the host's own convention (FallbackTempFolder),
// with a trailing "\" unless it ends in "\" or "/"; empty when none gives a folder.
// System code page.
std::string TempFolder();

// Creates the folder and every missing folder above it; false when one cannot be created.
// An empty name raises EInOutError "Cannot create empty directory".
bool MakeFolderChain(const std::string& folder_utf8);
bool MakeFolderChainInCodePage(const std::string& folder);  // the same, system code page
// Walks `path` from its start and creates the missing folder at each separator; stops
// silently at the first one that cannot be created. System code page.
void WalkFolderChainInCodePage(const std::string& path);
// The same two for one operation, which keeps what it learns of its folders in `names`;
// `created`, when given, receives each folder they made, in order.
bool MakeFolderChainInCodePage(const std::string& folder, FolderNames& names,
                               std::vector<std::string>* created = nullptr);
void WalkFolderChainInCodePage(const std::string& path, FolderNames& names,
                               std::vector<std::string>* created = nullptr);

}  // namespace platform
