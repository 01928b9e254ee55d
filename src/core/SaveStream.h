#pragma once
// Makes the save file of a record's text and writes it in one pass. The text is enciphered on the
// calling thread a piece at a time while one kept helper thread encodes the finished cipher pieces to
// Base64 and another writes the finished Base64 into the temporary file, so encoding and copying into
// the file happen while the rest is still being enciphered (CBC enciphers strictly in order, and a new IV every
// save changes every block, so that part cannot be kept from one save to the next). The file holds
// the bytes SaveFile::Encode(iv, Base64 of the cipher text) holds, and replaces the old one as
// SaveFile::WriteAtomically does: a kill at any moment leaves the old file or the new one.
#include <cstddef>
#include <string>

namespace hl {

// Plain bytes enciphered between two hand-overs (a multiple of 48, so pieces encode without padding).
constexpr size_t kSaveStreamPiece = 48 * 512;

enum class SaveStreamResult { written, failed, unavailable };

// `bytes` is the file image, reused between calls. `failed`: the write failed (SaveFile::LastWriteError
// says why; the old file is untouched). `unavailable`: a wrong key or IV size, or no helper thread
// could be started; nothing was written.
SaveStreamResult WriteSaveStreamed(const std::string& path, const std::string& plain, const std::string& key,
                                   const std::string& iv, std::string& bytes);

}  // namespace hl
