#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hlserver {

// Hex text of `bytes` random bytes from OpenSSL's generator; throws when it cannot deliver.
std::string RandomHex(size_t bytes);

// `length` characters drawn uniformly from `alphabet` (rejection sampling, no modulo bias).
std::string RandomText(size_t length, std::string_view alphabet);

// Lower-case hex SHA-256 of `text`. Social ids are stored only as this digest, so the database
// alone does not let anyone act as a player.
std::string Sha256Hex(std::string_view text);

}  // namespace hlserver
