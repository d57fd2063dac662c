#pragma once
// Content: files the back-end hands out by key, such as the catalog's
// pictures. They live in the content/ directory of the server's data folder
// and are served, without a ticket, as GET /content/KEY; the operation
// GetContentDownloadUrl turns a key into that address on the server the
// client reached.
//
// A key is one file name (no folders), so it can only name a file of that
// directory: it starts with a letter or digit (no "." or ".." and no hidden
// files) and holds only letters, digits, ".", "_" and "-". Only regular files
// up to kMaxContentBytes are served, and a symbolic link in the directory is
// not followed.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "services/backend/Api.h"
#include "services/common/HttpRoutes.h"

namespace services::backend {

inline constexpr std::size_t kMaxContentBytes = 4 * 1024 * 1024;

void AddContentOperations(OperationTable& table);

// Adds GET /content/KEY, serving the files of settings.contentDir.
void InstallContentRoute(HttpRoutes& routes, const BackendSettings& settings);

// Why key cannot name content, or nullopt when it can.
std::optional<std::string> ContentKeyProblem(std::string_view key);

// The file of key in dir; nullopt when there is none, it is not a regular file or it is too large.
std::optional<std::string> ReadContent(const std::string& dir, std::string_view key);

// The media type a picture of this key is served with.
std::string ContentType(std::string_view key);

}  // namespace services::backend
