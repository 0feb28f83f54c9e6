// The first look at a request: its head (request line and headers) checked at the door, before
// the HTTP library sees it, so that every refusal comes from this server with its own headers
// and a head that could be read two ways (two lengths, a length beside chunks) never passes.
#pragma once

#include <cstddef>
#include <string_view>

/// What the head at the start of `bytes` is, as the status of the answer it gets: 0 while it is
/// not complete and may still be, 200 when it may pass, else the refusal (400 malformed or
/// ambiguous, 414 a request line longer than `limit`, 431 a head longer than `limit`, 505 an HTTP
/// version other than 1.0 and 1.1).
int request_head_check(std::string_view bytes, size_t limit);

/// The reason phrase of a refusal status: "Bad Request", ...
const char* request_head_reason(int status);
