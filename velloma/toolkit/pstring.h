// Strings of a fixed capacity, as the reader's data model has them: assigning a longer value keeps
// its first characters up to the capacity.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

template <size_t N>
struct pstring {
  std::string text;
  pstring() = default;
  pstring(std::string_view value) { assign(value); }  // NOLINT: strings convert freely
  pstring(const char* value) { assign(value); }       // NOLINT
  pstring& operator=(std::string_view value) {
    assign(value);
    return *this;
  }
  pstring& operator=(const char* value) {
    assign(value);
    return *this;
  }
  pstring& operator=(const std::string& value) {
    assign(value);
    return *this;
  }
  void assign(std::string_view value) { text.assign(value.substr(0, N)); }
  size_t size() const { return text.size(); }
  bool empty() const { return text.empty(); }
  const std::string& str() const { return text; }
  operator std::string_view() const { return text; }  // NOLINT
  bool operator==(std::string_view other) const { return text == other; }
  static constexpr size_t capacity = N;
};
