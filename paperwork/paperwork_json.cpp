// The JSON form of the records. Each record's fields are listed once, in a template that takes a
// writer or a reader: the writer puts each field into a JSON object, the reader takes it out and
// checks it, so the two can never disagree on a name, a type or what a line of a role carries.
// Which words stand for the enumerations is one table each, for both directions.
#include "paperwork/paperwork_json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/cp437.h"

namespace {

using json = nlohmann::ordered_json;

// Converts a paperwork document to JSON and back, and reads such a document from a file. Each
// record has one generic list of fields, which is run with a json_writer or a json_reader; both
// offer the same calls, so a new field is added in one place. Reading goes from the file's bytes
// through the parser and the format and version checks to the field lists. All nested readers
// share one error string, and the first fault written to it stops the rest of the reading.
template <class E>
struct enum_word {
  E value;
  const char* word;
};
// With word_of, this lets choice() work on any table: the overloads for job_kind_names below serve
// the table of job kinds, which has more columns than an enum_word.
template <class E>
E value_of(const enum_word<E>& word) {
  return word.value;
}
template <class E>
const char* word_of(const enum_word<E>& word) {
  return word.word;
}
// A kind of job is written as its slug, from the one table of the kinds.
job_kind value_of(const job_kind_names& names) {
  return names.kind;
}
const char* word_of(const job_kind_names& names) {
  return names.slug;
}

// These words are part of the kept files, so changing one makes older files unreadable. An
// enumerator without a row would be written as no field at all, and the reader would then report
// it missing.
const enum_word<paperwork_role> line_role_words[] = {
    {paperwork_role::railroad, "railroad"}, {paperwork_role::title, "title"},
    {paperwork_role::date, "date"},         {paperwork_role::train, "train"},
    {paperwork_role::section, "section"},   {paperwork_role::car, "car"},
    {paperwork_role::blank, "blank"},       {paperwork_role::rule, "rule"},
    {paperwork_role::columns, "columns"},   {paperwork_role::station, "station"},
    {paperwork_role::customer, "customer"}, {paperwork_role::text, "text"},
};

const enum_word<car_role> car_role_words[] = {
    {car_role::set_out, "set-out"},
    {car_role::pick_up, "pick-up"},
    {car_role::interchange, "interchange"},
};

const enum_word<paperwork_train_type> train_type_words[] = {
    {paperwork_train_type::local, "local"},
    {paperwork_train_type::outbound_interchange, "outbound interchange"},
    {paperwork_train_type::inbound_interchange, "inbound interchange"},
    {paperwork_train_type::other, "other"},
};

// Code page 437 to UTF-8 and back. The ASCII bytes, control bytes included, stay themselves, so
// a text read back is the bytes that were written.
std::string utf8_of(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  // Taken as unsigned, or bytes from 0x80 up could be negative and pass for ASCII. Byte 0x82, an e
  // with an acute accent, becomes the two bytes C3 A9.
  for (unsigned char b : cp437) {
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      out += unicode_to_utf8(cp437_to_unicode(b));
    }
  }
  return out;
}

// A character code page 437 lacks becomes "?".
std::string cp437_of(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t cp = 0;
    size_t length = utf8_next(utf8, cp);
    // A length of 0 means no character could be taken; using up the rest of the text keeps the
    // loop from running forever.
    if (length == 0) length = utf8.size();
    utf8.remove_prefix(length);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const int b = cp437_from_unicode(cp);
    // Only results from 0x80 up are taken, as ASCII was handled above. The accented e comes back
    // as 0x82, while the euro sign, which the code page lacks, turns into "?".
    out += b >= 0x80 ? static_cast<char>(b) : '?';
  }
  return out;
}

// ---- The fields of each record, for both directions ----

const auto customer_fields = [](auto& io, auto& customer) {
  io.text("code", customer.code);
  io.text("name", customer.name);
  io.text("station", customer.station);
};

// The auto& parameters let one list serve both directions: the record is const when written and
// changeable when read.
const auto car_fields = [](auto& io, auto& car) {
  io.choice("role", car.role, car_role_words);
  io.text("move", car.move);
  io.text("car_type", car.car_type);
  io.text("reporting_marks", car.reporting_marks);
  io.text("car_number", car.car_number);
  io.flag("load", car.load);
  io.text("commodity", car.commodity);
  // The yard is written as null, not left out: on reading, a missing "to" or "from" is a fault.
  io.nullable("to", car.to, customer_fields);
  io.nullable("from", car.from, customer_fields);
  io.number("waybill", car.waybill, 0, 999);
};

// The role must stay the first field, since the reader sets line.role there and the conditions
// below test it. A station line thus has "role", "printed" and "station", and the reader asks for
// nothing else.
const auto line_fields = [](auto& io, auto& line) {
  io.choice("role", line.role, line_role_words);
  io.texts("printed", line.printed);
  // What a line carries besides its rows depends on its role, which is read first.
  if (line.role == paperwork_role::car) io.object("car", line.car, car_fields);
  if (line.role == paperwork_role::customer) io.object("customer", line.customer, customer_fields);
  if (line.role == paperwork_role::station) io.text("station", line.station);
  if (line.role == paperwork_role::section) io.text("section", line.section);
};

const auto train_fields = [](auto& io, auto& train) {
  io.number("number", train.number, 1, 10);
  io.text("code", train.code);
  io.text("name", train.name);
  io.choice("type", train.type, train_type_words);
};

const auto part_fields = [](auto& io, auto& part) {
  io.nullable("train", part.train, train_fields);
  io.flag("new_page", part.new_page);
  io.array("lines", part.lines, line_fields);
};

// The three session fields lie flat in the document but in an object of their own in the JSON. The
// format and version are not listed, because they are checked before any field is read.
const auto document_fields = [](auto& io, auto& document) {
  io.choice("kind", document.kind, job_kinds);
  io.text("name", document.name);
  io.text("title", document.title);
  io.text("railroad", document.railroad);
  io.group("session", [&](auto& session) {
    session.text("car_status_file", document.car_status_file);
    session.text("number", document.file_number);
    session.text("date", document.date);
  });
  io.texts("stations", document.stations);
  io.array("parts", document.parts, part_fields);
};

// ---- Writing ----

struct json_writer {
  // The object being filled belongs to the caller and must outlive the writer.
  json& out;

  void text(const char* name, const std::string& value) { out[name] = utf8_of(value); }
  // The limits are unused here and present only so that the field lists can make the same call on
  // the reader, which enforces them.
  void number(const char* name, int value, int, int) { out[name] = value; }
  void flag(const char* name, bool value) { out[name] = value; }
  void texts(const char* name, const std::vector<std::string>& values) {
    json list = json::array();
    for (const std::string& value : values) list.push_back(utf8_of(value));
    out[name] = std::move(list);
  }
  // A value that no row of the table has leaves the field out, without an error.
  template <class E, class Word, size_t N>
  void choice(const char* name, E value, const Word (&words)[N]) {
    for (const Word& word : words)
      if (value_of(word) == value) out[name] = word_of(word);
  }
  template <class Fields>
  void group(const char* name, Fields fields) {
    json sub = json::object();
    json_writer writer{sub};
    fields(writer);
    out[name] = std::move(sub);
  }
  template <class R, class Fields>
  void object(const char* name, const std::optional<R>& record, Fields fields) {
    // A line whose role calls for a record it lacks still gets the full object, filled with
    // defaults, so the reader finds each field it asks for. The const reference keeps the
    // temporary alive to the end of the function.
    const R& value = record ? *record : R{};
    group(name, [&](json_writer& writer) { fields(writer, value); });
  }
  template <class R, class Fields>
  void nullable(const char* name, const std::optional<R>& record, Fields fields) {
    // An explicit null keeps "none" apart from a forgotten field.
    if (!record) {
      out[name] = nullptr;
      return;
    }
    object(name, record, fields);
  }
  template <class R, class Fields>
  void array(const char* name, const std::vector<R>& records, Fields fields) {
    json list = json::array();
    for (const R& record : records) {
      json sub = json::object();
      json_writer writer{sub};
      fields(writer, record);
      list.push_back(std::move(sub));
    }
    out[name] = std::move(list);
  }
};

// ---- Reading ----

// Takes fields out of one JSON object. The first fault is kept, with the path to it; after a
// fault nothing more is read.
struct json_reader {
  // Both references belong to the caller; the error is the one string shared down the whole tree
  // of readers, while each reader has its own path.
  const json& in;
  std::string path;
  std::string& error;

  // An empty error means no fault so far, so the string has to be cleared before the first reader
  // is made.
  bool ok() const { return error.empty(); }

  // The top reader has an empty path and gives "kind"; one at parts[2].lines[0] gives
  // "parts[2].lines[0].car".
  std::string where(const char* name) const {
    return path.empty() ? std::string(name) : path + "." + name;
  }
  void fail(const std::string& at, const std::string& what) {
    // Later faults are dropped, so the message names the place where reading first went wrong.
    if (error.empty()) error = at + ": " + what;
  }
  // Each read starts here, which is how a fault stops the rest: from then on this returns null and
  // the callers leave their values as they are. A missing member is itself a fault, so no field is
  // optional.
  const json* member(const char* name) {
    if (!ok()) return nullptr;
    auto at = in.find(name);
    if (at == in.end()) {
      fail(where(name), "missing");
      return nullptr;
    }
    return &*at;
  }

  void text(const char* name, std::string& value) {
    const json* field = member(name);
    if (!field) return;
    if (!field->is_string()) return fail(where(name), "not a text");
    value = cp437_of(field->get_ref<const std::string&>());
  }
  void number(const char* name, int& value, int low, int high) {
    const json* field = member(name);
    if (!field) return;
    if (!field->is_number_integer()) return fail(where(name), "not a whole number");
    // Compared in the wider type before the cast to int. A waybill of 1000 is refused with "1000
    // is not 0 to 999", and value keeps what it had.
    const long long got = field->get<long long>();
    if (got < low || got > high)
      return fail(where(name), std::to_string(got) + " is not " + std::to_string(low) + " to " +
                                   std::to_string(high));
    value = static_cast<int>(got);
  }
  void flag(const char* name, bool& value) {
    const json* field = member(name);
    if (!field) return;
    if (!field->is_boolean()) return fail(where(name), "not true or false");
    value = field->get<bool>();
  }
  void texts(const char* name, std::vector<std::string>& values) {
    const json* field = member(name);
    if (!field) return;
    if (!field->is_array()) return fail(where(name), "not a list");
    // Cleared only once the field is known to be a list; a wrong item later on leaves those before
    // it in place.
    values.clear();
    for (size_t i = 0; i < field->size(); ++i) {
      const json& item = (*field)[i];
      if (!item.is_string()) return fail(where(name) + "[" + std::to_string(i) + "]", "not a text");
      values.push_back(cp437_of(item.get_ref<const std::string&>()));
    }
  }
  template <class E, class Word, size_t N>
  void choice(const char* name, E& value, const Word (&words)[N]) {
    const json* field = member(name);
    if (!field) return;
    if (!field->is_string()) return fail(where(name), "not a text");
    const std::string& got = field->get_ref<const std::string&>();
    // Gathers the words passed on the way, so a failed search can list the valid ones: kind:
    // "memo" is none of switchlist, wheelers, carstatus, customers.
    std::string known;
    for (const Word& word : words) {
      if (got == word_of(word)) {
        value = value_of(word);
        return;
      }
      known += (known.empty() ? "" : ", ") + std::string(word_of(word));
    }
    fail(where(name), json(got).dump() + " is none of " + known);
  }
  // Reads the object `field` at `at` with `fields`.
  template <class Fields>
  void read_object(const json& field, const std::string& at, Fields fields) {
    if (!field.is_object()) return fail(at, "not an object");
    // The new reader gets the longer path but the same error, so a fault inside the object also
    // stops the reader outside it.
    json_reader reader{field, at, error};
    fields(reader);
  }
  template <class Fields>
  void group(const char* name, Fields fields) {
    const json* field = member(name);
    if (field) read_object(*field, where(name), fields);
  }
  template <class R, class Fields>
  void object(const char* name, std::optional<R>& record, Fields fields) {
    const json* field = member(name);
    if (!field) return;
    // The record exists before its fields are read, so after a fault it can be there half filled;
    // callers must go by the error, not by the record.
    record.emplace();
    read_object(*field, where(name), [&](json_reader& reader) { fields(reader, *record); });
  }
  template <class R, class Fields>
  void nullable(const char* name, std::optional<R>& record, Fields fields) {
    const json* field = member(name);
    if (!field) return;
    // Emptied first, so a null replaces whatever the record held. Anything but null goes on to
    // object(), which looks the member up again and checks its type.
    record.reset();
    if (field->is_null()) return;
    object(name, record, fields);
  }
  template <class R, class Fields>
  void array(const char* name, std::vector<R>& records, Fields fields) {
    const json* field = member(name);
    if (!field) return;
    if (!field->is_array()) return fail(where(name), "not a list");
    records.clear();
    // Testing ok() ends the loop at the first faulty item instead of adding default records for
    // all the rest.
    for (size_t i = 0; i < field->size() && ok(); ++i) {
      // The item is added first and filled in place. The reference from back() holds because
      // records does not grow again until the item has been read.
      records.emplace_back();
      read_object((*field)[i], where(name) + "[" + std::to_string(i) + "]",
                  [&](json_reader& reader) { fields(reader, records.back()); });
    }
  }
};

// Returns false so that callers can set the message and leave in one statement. The what argument
// may be the error string itself, as in paperwork_read_file: the sum is complete before it is
// assigned.
bool read_failed(std::string& error, const std::string& path, const std::string& what) {
  error = path + ": " + what;
  return false;
}

}  // namespace

// The format and version go in before the fields, so they open the file. The text is indented by
// one blank and holds UTF-8 whatever the records contain.
std::string paperwork_to_json(const paperwork_document& document) {
  json out = json::object();
  out["format"] = paperwork_format_name;
  out["version"] = paperwork_format_version;
  json_writer writer{out};
  document_fields(writer, document);
  return out.dump(1) + "\n";
}

// Checks from the outside in: JSON, an object, the format, the version, then the fields. The
// document is untouched until the version has passed; a fault after that leaves it partly filled.
// Members that the field lists do not name are ignored.
bool paperwork_from_json(std::string_view text, paperwork_document& document, std::string& error) {
  error.clear();
  json in;
  try {
    in = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
    std::string what = e.what();
    // Cuts after the first "] ", which closes the library's tag; a message without one is kept
    // whole.
    const size_t tag_end = what.find("] ");
    error = "not JSON: " + (tag_end == std::string::npos ? what : what.substr(tag_end + 2));
    return false;
  }
  if (!in.is_object()) {
    error = "not a paperwork document: not a JSON object";
    return false;
  }
  auto format = in.find("format");
  // The order of the tests counts: the iterator must be valid before it is used, and get_ref
  // throws when the member is not a string.
  if (format == in.end() || !format->is_string() ||
      format->get_ref<const std::string&>() != paperwork_format_name) {
    error = std::string("not a paperwork document: its \"format\" is not \"") +
            paperwork_format_name + "\"";
    return false;
  }
  auto version = in.find("version");
  if (version == in.end() || !version->is_number_integer() || version->get<long long>() < 1) {
    error = "version: missing or not a version number";
    return false;
  }
  // Lower versions from 1 up are accepted and read with the same field lists, so a format change
  // that older files do not meet needs handling here.
  if (version->get<long long>() > paperwork_format_version) {
    error = "version " + std::to_string(version->get<long long>()) +
            " is newer than the version this program reads (" +
            std::to_string(paperwork_format_version) + ")";
    return false;
  }
  // Starts from the defaults, so nothing from an earlier read remains.
  document = paperwork_document{};
  json_reader reader{in, "", error};
  document_fields(reader, document);
  return error.empty();
}

bool paperwork_read_file(const std::string& path, paperwork_document& document,
                         std::string& error) {
  // O_NOFOLLOW refuses a path whose last part is a symbolic link, and O_NONBLOCK keeps the open
  // from waiting on a named pipe that has no writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return read_failed(error, path, std::strerror(errno));
  struct stat st {};
  // Asks about the open descriptor, not the path, so the answer holds for the very file that is
  // read below, even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return read_failed(error, path, "not a plain file");
  }
  std::string bytes;
  char buffer[65536];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<size_t>(got));
    // Stops soon after the limit, at most one buffer beyond it, so a huge file is not taken into
    // memory whole; the size is tested again below to report it.
    if (bytes.size() > paperwork_largest_document) break;
  }
  // Saved before close, which may change errno.
  const int read_error = got < 0 ? errno : 0;
  ::close(fd);
  if (read_error != 0) return read_failed(error, path, std::strerror(read_error));
  // The shift by 20 divides by 1,048,576 and turns bytes into MiB.
  if (bytes.size() > paperwork_largest_document)
    return read_failed(error, path,
                       "larger than " + std::to_string(paperwork_largest_document >> 20) + " MiB");
  if (!paperwork_from_json(bytes, document, error)) return read_failed(error, path, error);
  return true;
}
