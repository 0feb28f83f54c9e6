// The line walks. A block of the file is looked at 64 bytes at a time: the line feeds, carriage
// returns, codes 26 and (when finding) the text's rare byte of those 64 bytes each become one
// bit mask, so a stretch of ordinary text costs a few instructions, and only a line end that
// makes a mark, the line asked for, or a rare byte is looked at one at a time.
#include "platform/line_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr size_t block_bytes = 64 * 1024;  // stays in the processor's second-level cache
constexpr size_t block_chunks = block_bytes / 64;
// A walk's first block is small, since a walk often stops soon (the next place found); each
// block after it is twice as large, up to block_bytes.
constexpr size_t first_block_bytes = 4 * 1024;
// Bytes of the block before kept in front of a block, and held back at a block's end for the
// next: more than a text and its distance from the rare byte, so a match is whole in the buffer.
constexpr size_t edge_bytes = 128;
constexpr char end_code = 26;
constexpr size_t back_block_bytes = 64 * 1024;

// The bit masks of a block's chunks of 64 bytes (bit i for byte i of the chunk): the bytes that
// end a line (of a carriage return and a line feed, the feed), the codes 26 and the rare bytes;
// how many lines end in each chunk; and whether any chunk holds a code 26 or a rare byte.
struct block_masks {
  uint64_t ends[block_chunks], code[block_chunks], rare[block_chunks];
  uint8_t count[block_chunks];
  bool any_special;
};

// One chunk's masks from the line feeds, carriage returns, codes and rare bytes found in it;
// `next_lf`: the byte after the chunk is a line feed.
template <typename count_bits>
inline void chunk_done(block_masks& m, size_t k, uint64_t lf, uint64_t cr, uint64_t next_lf,
                       uint64_t code, uint64_t rare, count_bits count) {
  const uint64_t ends = lf | (cr & ~((lf >> 1) | (next_lf << 63)));
  m.ends[k] = ends;
  m.count[k] = static_cast<uint8_t>(count(ends));
  m.code[k] = code;
  m.rare[k] = rare;
  m.any_special |= (code | rare) != 0;
}

// Any processor: a byte at a time.
void classify_bytes(const char* p, size_t chunks, bool finding, char rare_a, char rare_b,
                    block_masks& m) {
  for (size_t k = 0; k < chunks; ++k) {
    uint64_t lf = 0, cr = 0, code = 0, rare = 0;
    for (size_t i = 0; i < 64; ++i) {
      const uint64_t bit = uint64_t{1} << i;
      const char c = p[64 * k + i];
      lf |= c == '\n' ? bit : 0;
      cr |= c == '\r' ? bit : 0;
      code |= c == end_code ? bit : 0;
      rare |= finding && (c == rare_a || c == rare_b) ? bit : 0;
    }
    chunk_done(m, k, lf, cr, p[64 * k + 64] == '\n', code, rare,
               [](uint64_t bits) { return std::popcount(bits); });
  }
}

#if defined(__x86_64__)
// Processors with AVX2 (most of those in use): 32 bytes at a time.
template <bool finding>
__attribute__((target("avx2,popcnt"))) void classify_avx2(const char* p, size_t chunks, char rare_a,
                                                          char rare_b, block_masks& m) {
  const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
  const __m256i code = _mm256_set1_epi8(end_code);
  const __m256i a = _mm256_set1_epi8(rare_a), b = _mm256_set1_epi8(rare_b);
  for (size_t k = 0; k < chunks; ++k) {
    const char* at = p + 64 * k;
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    auto bits = [](__m256i low, __m256i high) __attribute__((target("avx2"))) {
      return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(low))) |
             static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32;
    };
    // Codes 26 and rare bytes are seldom there: their masks are made only when they are.
    const __m256i cv = _mm256_cmpeq_epi8(v, code), cw = _mm256_cmpeq_epi8(w, code);
    const __m256i codes = _mm256_or_si256(cv, cw);
    const uint64_t code_bits = _mm256_testz_si256(codes, codes) ? 0 : bits(cv, cw);
    uint64_t rare = 0;
    if (finding) {
      const __m256i rv = _mm256_or_si256(_mm256_cmpeq_epi8(v, a), _mm256_cmpeq_epi8(v, b));
      const __m256i rw = _mm256_or_si256(_mm256_cmpeq_epi8(w, a), _mm256_cmpeq_epi8(w, b));
      const __m256i rares = _mm256_or_si256(rv, rw);
      rare = _mm256_testz_si256(rares, rares) ? 0 : bits(rv, rw);
    }
    chunk_done(m, k, bits(_mm256_cmpeq_epi8(v, lf), _mm256_cmpeq_epi8(w, lf)),
               bits(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(w, cr)), at[64] == '\n', code_bits,
               rare, [](uint64_t x) { return std::popcount(x); });
  }
}

// Every x86-64 processor: 16 bytes at a time.
void classify_sse2(const char* p, size_t chunks, bool finding, char rare_a, char rare_b,
                   block_masks& m) {
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  const __m128i code = _mm_set1_epi8(end_code);
  const __m128i a = _mm_set1_epi8(rare_a), b = _mm_set1_epi8(rare_b);
  for (size_t k = 0; k < chunks; ++k) {
    uint64_t masks[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 64 * k + 16 * i));
      const __m128i eq[4] = {_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, code),
                             _mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b))};
      for (int j = 0; j < 4; ++j)
        masks[j] |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(eq[j])))
                    << (16 * i);
    }
    chunk_done(m, k, masks[0], masks[1], p[64 * k + 64] == '\n', masks[2], finding ? masks[3] : 0,
               [](uint64_t bits) { return std::popcount(bits); });
  }
}

const bool have_avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#endif

int forced_width = 0;  // the test seam's choice; 0: the widest this processor has

// The masks of the chunks of the `n` bytes at p. The buffer holds at least 65 bytes past the
// last whole chunk; past n they are the file's next bytes or zeros, and the last chunk's bits
// past n are cleared.
void classify(const char* p, size_t n, bool finding, char rare_a, char rare_b, block_masks& m) {
  const size_t chunks = (n + 63) / 64;
  m.any_special = false;
#if defined(__x86_64__)
  const int width = forced_width != 0 ? forced_width : have_avx2 ? 32 : 16;
  if (width == 32 && have_avx2) {
    if (finding) {
      classify_avx2<true>(p, chunks, rare_a, rare_b, m);
    } else {
      classify_avx2<false>(p, chunks, rare_a, rare_b, m);
    }
  } else if (width != 1) {
    classify_sse2(p, chunks, finding, rare_a, rare_b, m);
  } else {
    classify_bytes(p, chunks, finding, rare_a, rare_b, m);
  }
#else
  classify_bytes(p, chunks, finding, rare_a, rare_b, m);
#endif
  if (n % 64 != 0) {
    const uint64_t kept = (uint64_t{1} << (n % 64)) - 1;
    const size_t k = chunks - 1;
    m.ends[k] &= kept;
    m.code[k] &= kept;
    m.rare[k] &= kept;
    m.count[k] = static_cast<uint8_t>(std::popcount(m.ends[k]));
  }
}

char raised(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

char lowered(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The mark of the line starting at `start`, when it is line k * mark_every + 1.
void mark_line(line_walk& walk, int64_t start) {
  if (walk.mark_every <= 0 || !walk.marks || walk.lines % walk.mark_every != 0) return;
  if (static_cast<int64_t>(walk.marks->size()) == walk.lines / walk.mark_every)
    walk.marks->push_back(start);
}

walk_stop walk_blocks(const text_file& file, line_walk& walk, int64_t goal, bool finding,
                      device_fault& fault) {
  const std::string& text = walk.text;
  const char rare_a = finding ? text[walk.rare_at] : '\0';
  const char rare_b = finding ? lowered(rare_a) : '\0';
  const int64_t rare_at = static_cast<int64_t>(walk.rare_at);
  const int64_t length = static_cast<int64_t>(text.size());
  const int64_t within = static_cast<int64_t>(walk.within);

  // The block, with the edge of the one before in front and room for a chunk past its end.
  const std::unique_ptr<char[]> buffer(new char[edge_bytes + block_bytes + 65]);  // not cleared
  char* const data = buffer.get() + edge_bytes;
  const std::unique_ptr<block_masks> masks(new block_masks);
  block_masks& m = *masks;
  int64_t base = walk.offset;  // the file offset of data[0]
  int64_t line_start = walk.offset;
  int64_t found_at = -1;  // a line holding the text: its start; the walk goes on to its end
  // Chunks that leave the line count below this need no line end looked at one by one: the
  // next mark's line and the goal lie beyond them (and no line found waits for its end).
  const bool marking = walk.mark_every > 0 && walk.marks;
  int64_t next_mark = marking ? (walk.lines / walk.mark_every + 1) * walk.mark_every
                              : std::numeric_limits<int64_t>::max();
  int64_t quick_below = std::min(next_mark, goal);
  for (size_t want = first_block_bytes;; want = std::min(2 * want, block_bytes)) {
    const int64_t got = file_read_at(file, base, data, want, fault);
    if (got < 0) return walk_stop::error;
    const bool last = got < static_cast<int64_t>(want);
    const size_t scan = last ? static_cast<size_t>(got) : want - edge_bytes;
    if (last) std::memset(data + got, 0, 65);
    int64_t end_at = last ? base + got : -1;  // where the lines end, once known
    classify(data, scan, finding, rare_a, rare_b, m);
    const size_t chunks = (scan + 63) / 64;
    int last_ends = -1;  // the last chunk passed quickly that ends a line
    for (size_t k = 0; k < chunks; ++k) {
      const int64_t after = walk.lines + m.count[k];
      if (after < quick_below && (!m.any_special || (m.code[k] | m.rare[k]) == 0)) {
        walk.lines = after;
        if (m.ends[k] != 0) last_ends = static_cast<int>(k);
        continue;
      }
      if (last_ends >= 0) {
        line_start = base + 64 * last_ends + 64 - std::countl_zero(m.ends[last_ends]);
        last_ends = -1;
      }
      const int64_t chunk_at = base + static_cast<int64_t>(64 * k);
      uint64_t ends = m.ends[k];
      uint64_t rare = found_at < 0 ? m.rare[k] : 0;
      if (m.code[k] != 0) {
        const uint64_t before = (uint64_t{1} << std::countr_zero(m.code[k])) - 1;
        ends &= before;
        rare &= before;
        end_at = chunk_at + std::countr_zero(m.code[k]);
      }
      for (uint64_t events = ends | rare; events != 0; events &= events - 1) {
        const int bit = std::countr_zero(events);
        const int64_t at = chunk_at + bit;
        if ((ends >> bit) & 1) {
          ++walk.lines;
          line_start = at + 1;
          mark_line(walk, line_start);
          if (walk.lines == next_mark) next_mark += walk.mark_every;
          quick_below = std::min(next_mark, goal);
          if (found_at >= 0) {
            walk.offset = line_start;
            walk.found_at = found_at;
            return walk_stop::found;
          }
          if (walk.lines >= goal) {
            walk.offset = line_start;
            return walk_stop::counted;
          }
          continue;
        }
        if (found_at >= 0) continue;
        const int64_t from = at - rare_at;
        if (from < line_start || from - line_start + length > within) continue;
        if (from + length > base + got || (end_at >= 0 && from + length > end_at)) continue;
        const char* bytes = data + (from - base);
        bool same = true;
        for (int64_t i = 0; i < length && same; ++i) same = raised(bytes[i]) == text[i];
        if (same) {
          found_at = line_start;
          quick_below = walk.lines + 1;  // stop at the end of this line
        }
      }
      if (m.code[k] != 0) break;
    }
    if (last_ends >= 0)
      line_start = base + 64 * last_ends + 64 - std::countl_zero(m.ends[last_ends]);
    if (end_at >= 0) {
      if (line_start < end_at) ++walk.lines;  // a last line without a line end
      walk.offset = end_at;
      walk.ended = true;
      walk.found_at = found_at;
      return found_at >= 0 ? walk_stop::found : walk_stop::ended;
    }
    std::memmove(data - edge_bytes, data + scan - edge_bytes, edge_bytes);
    base += static_cast<int64_t>(scan);
  }
}

// The bytes of a file read backwards, a block at a time.
struct back_reader {
  const text_file& file;
  device_fault& fault;
  std::vector<char> block = std::vector<char>(back_block_bytes);
  int64_t block_at = 0, block_end = 0;

  // The byte at `at`, or -1 on a read error.
  int at(int64_t offset) {
    if (offset < block_at || offset >= block_end) {
      block_end = offset + 1;
      block_at = block_end > static_cast<int64_t>(block.size())
                     ? block_end - static_cast<int64_t>(block.size())
                     : 0;
      const size_t want = static_cast<size_t>(block_end - block_at);
      if (file_read_at(file, block_at, block.data(), want, fault) != static_cast<int64_t>(want))
        return -1;
    }
    return static_cast<unsigned char>(block[static_cast<size_t>(offset - block_at)]);
  }
};

}  // namespace

walk_stop line_walk_on(const text_file& file, line_walk& walk, int64_t most_lines,
                       device_fault& fault) {
  walk.found_at = -1;
  if (walk.ended) return walk_stop::ended;
  if (most_lines <= 0) return walk_stop::counted;
  mark_line(walk, walk.offset);
  const int64_t goal = most_lines > std::numeric_limits<int64_t>::max() - walk.lines
                           ? std::numeric_limits<int64_t>::max()
                           : walk.lines + most_lines;
  const bool finding = !walk.text.empty() && walk.text.size() <= walk.within &&
                       walk.rare_at < walk.text.size() && walk.text.size() < edge_bytes;
  return walk_blocks(file, walk, goal, finding, fault);
}

void line_scan_force_width(int bytes) {
  forced_width = bytes;
}

bool line_starts_back(const text_file& file, int& count, int64_t& start, device_fault& fault) {
  const int wanted = count;
  count = 0;
  start = 0;
  const int64_t size = file_size(file, fault);
  if (size < 0) return false;
  if (size == 0 || wanted <= 0) return true;
  back_reader bytes{file, fault};
  // The end of the last line's text: before its own line end, when it has one.
  int64_t pos = size;
  int last = bytes.at(pos - 1);
  if (last == '\n') {
    --pos;
    if (pos > 0 && (last = bytes.at(pos - 1)) == '\r') --pos;
  } else if (last == '\r') {
    --pos;
  }
  if (last < 0) return false;
  if (last == end_code) {
    fault = device_fault{};
    return false;
  }
  while (count < wanted) {
    int64_t i = pos;
    for (; i > 0; --i) {
      const int c = bytes.at(i - 1);
      if (c < 0) return false;
      if (c == end_code) {
        fault = device_fault{};
        return false;
      }
      if (c == '\n' || c == '\r') break;
    }
    ++count;
    start = i;
    if (i == 0) break;
    // Back over the line end before this line: CR LF is one.
    pos = i - 1;
    if (bytes.at(pos) == '\n' && pos > 0) {
      const int c = bytes.at(pos - 1);
      if (c < 0) return false;
      if (c == '\r') --pos;
    }
  }
  return true;
}
