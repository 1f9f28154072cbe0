#pragma once

#include <cstddef>

namespace engine {

// Decodes standard base64 into a malloc-ed buffer that the caller frees.
// Stops at the first '=' and skips characters outside the alphabet. Answers
// the decoded length; on an error (or when memory runs out) 0 with a null
// buffer.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

// Encodes into a malloc-ed, 0-terminated buffer with '=' padding. Answers the
// encoded length without the terminator; 0 with a null buffer when memory
// runs out.
int base64Encode(const unsigned char* in, unsigned int inLength, char** out);

// Buffer sizes, computed in integers so that large inputs stay exact.
size_t base64DecodedCapacity(size_t encodedLength);
size_t base64EncodedLength(size_t rawLength);

}  // namespace engine
