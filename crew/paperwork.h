// The kept paperwork of a railroad folder: every printed list that crvnta keeps in PAPERWORK/,
// read into sessions (one per car status file number) and their lists. A list's records (its
// JSON beside the text copy) are what its pages come from; a list kept as text alone (sessions
// kept before the records) is read from its text. Everything here is built from the folder's
// listing and the files' bytes; nothing is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "paperwork/paperwork.h"

/// The kinds of list are the kinds of job crvnta keeps.
using list_kind = job_kind;

/// What a printed line is on the page: headings, car entries with their tick box, their second
/// part (shipper or consignee under the car), a dash rule, or any other printed text.
enum class line_role { text, title, heading, car_entry, car_detail, rule };

struct list_line {
  line_role role = line_role::text;
  std::string text;  ///< the printed bytes (code page 437), without line end
  std::string car =
      {};  ///< a car entry's car as its records name it ("TVN 10032"); empty from text
};

/// One train's part of the wheeler lists.
struct train_list {
  std::string code;  ///< as printed before " WHEELER LIST", trailing blanks removed
  std::string name;  ///< from the records, else the switchlist's train heading; may be empty
  int setouts = 0;   ///< set-outs, the cars handed to the interchange among them
  int pickups = 0;
  std::vector<list_line> lines;
  int part = -1;  ///< the train's part of the list's records; -1 without records
};

struct kept_list {
  list_kind kind = list_kind::switchlist;
  std::string file_name;  ///< the newest print of this list in the session
  int64_t modified_ns = 0;
  std::vector<list_line> lines;    ///< as printed
  std::vector<train_list> trains;  ///< wheeler lists only
  /// The list's records, when its JSON was kept; the lines and trains are made from them.
  std::shared_ptr<const paperwork_document> records;
};

/// A vector whose copies share their elements until one of them is changed: a catalogue read
/// again copies every session that did not change, and a copy of one costs a pointer.
template <typename T>
class shared_vector {
 public:
  using const_iterator = typename std::vector<T>::const_iterator;
  using iterator = typename std::vector<T>::iterator;
  const_iterator begin() const { return items().begin(); }
  const_iterator end() const { return items().end(); }
  size_t size() const { return items().size(); }
  bool empty() const { return items().empty(); }
  const T& operator[](size_t i) const { return items()[i]; }
  const T& front() const { return items().front(); }
  const T& back() const { return items().back(); }
  // Changing: the elements become this copy's own first.
  iterator begin() { return own().begin(); }
  iterator end() { return own().end(); }
  T& operator[](size_t i) { return own()[i]; }
  void push_back(const T& item) { own().push_back(item); }
  void push_back(T&& item) { own().push_back(std::move(item)); }

 private:
  const std::vector<T>& items() const {
    static const std::vector<T> none;
    return shared_ ? *shared_ : none;
  }
  std::vector<T>& own() {
    if (!shared_) {
      shared_ = std::make_shared<std::vector<T>>();
    } else if (shared_.use_count() > 1) {
      shared_ = std::make_shared<std::vector<T>>(*shared_);
    }
    return *shared_;
  }
  std::shared_ptr<std::vector<T>> shared_;
};

struct session {
  int number = 0;                  ///< the car status file number the lists name
  std::string date;                ///< mm-dd-yyyy as the lists print it; empty if none does
  std::string railroad_name;       ///< the first line of its lists
  int64_t modified_ns = 0;         ///< the newest of its files
  shared_vector<kept_list> lists;  ///< at most one of each kind, in the order of list_kind
  /// False for a session kept in brief: its number, date, railroad name and time, and its lists'
  /// kinds and files (all the index shows of an earlier session); the lines, trains and records
  /// are left out, and catalogue::whole reads them again.
  bool whole = true;

  const kept_list* find(list_kind kind) const;
};

/// The sessions read whole again for a catalogue's pages, the last few kept: shared by the
/// catalogues read from one folder.
struct whole_sessions;

/// A file under a kept name that the pages cannot show, and why in words ("too big: ...").
struct left_out_file {
  std::string file_name;
  std::string why;
};

struct catalogue {
  std::vector<session> sessions;  ///< newest first: the session printed last leads
  std::string etag;               ///< changes whenever a kept file is added, changed or removed
  std::vector<left_out_file> left_out;  ///< in name order
  /// Where the sessions kept in brief are read again; null when every session is whole.
  std::shared_ptr<whole_sessions> wholes;

  const session* find(int number) const;
  /// Session `s` of this catalogue with its lines and records: itself when it is whole, else
  /// read again from its files (the last few so read are kept). A list whose file cannot be
  /// read again (gone since) stays as it is in brief, without lines.
  std::shared_ptr<const session> whole(const session& s) const;
};

/// The PAPERWORK folder of a railroad folder (found regardless of case), or empty when it has
/// none yet.
std::string paperwork_folder_of(const std::string& railroad_folder);

/// The listing's fingerprint: the names, sizes and times of the kept files of `folder`. Two
/// equal fingerprints mean the catalogue read from the folder would be the same.
std::string paperwork_fingerprint(const std::string& folder);

/// What a reading learnt of each kept file and session: the next reading with it parses again
/// only the sessions with a file that is new, gone, or of another size or time, and takes the
/// others as they were put together, sharing their lists.
struct paperwork_memo {
  /// A kept file as the folder's listing gives it, and what the last reading of it found.
  struct listed {
    std::string name;
    int64_t size = 0;
    int64_t modified_ns = 0;
    bool plain = true;  ///< a regular file of the folder itself, not a link or a folder
    /// The size and time the file had when it was last read (-1: never read), whether it is a
    /// list the pages show, and if not, why not.
    int64_t read_size = -1, read_modified_ns = 0;
    bool shown = false;
    std::string why;

    bool read_as_it_is() const { return read_size == size && read_modified_ns == modified_ns; }
  };
  /// The folder's kept files as last listed, in name order, and the folder they are of.
  std::vector<listed> listing;
  std::string listing_of;
  /// Each session as last put together, with the number of its files: while none of them
  /// changes, the session is taken as it is.
  struct session_entry {
    size_t files = 0;
    session put_together;
    std::vector<left_out_file> left_out;  ///< its files the pages cannot show
    uint64_t reading = 0;                 ///< the last reading that met it
  };
  std::unordered_map<int, session_entry> sessions;
  uint64_t readings = 0;
  std::shared_ptr<whole_sessions> wholes;  ///< given to every catalogue read with the memo
};

/// Reads every kept file of `folder` (a missing folder gives an empty catalogue). With a memo,
/// only the sessions the memo does not know as they are now are read, and the memo then knows
/// them all; every session but the newest is then kept in brief (years of sessions would
/// otherwise hold every line ever printed), its lines read again when its pages are asked for.
/// With `changed` as well, the names of the files the system told of since the memo's last
/// reading of this folder, only those are looked at again; without it the folder is listed.
catalogue paperwork_read(const std::string& folder, paperwork_memo* memo = nullptr,
                         const std::vector<std::string>* changed = nullptr);

/// The kind and lines of one kept file, from its text; false when it is no list crvnta prints.
bool paperwork_parse(std::string_view bytes, kept_list& list);
/// The kind, lines and trains of one kept list from its records (the JSON document); false with
/// `why` in words when they cannot be read.
bool paperwork_parse_records(std::string_view json, kept_list& list, std::string& why);

/// The session number in a kept file's name (`SWITCHLIST-2.TXT`, `WHEELERS-2-3.json`: 2), or 0
/// when the name is not one crvnta gives its copies.
int paperwork_session_of(std::string_view file_name);

/// The copy number of a kept file's name: 1 for `SWITCHLIST-2.TXT`, 3 for `SWITCHLIST-2-3.TXT`.
int paperwork_copy_of(std::string_view file_name);

/// The car of a printed car entry as the crews' journal names it ("TVN 10032"): its reporting
/// marks (columns 9 to 13) and car number (15 to 20); empty when the line names none.
std::string car_entry_key(std::string_view printed);

/// The name shown for a list: "Switchlist", "Wheeler lists", ...
const char* list_kind_title(list_kind kind);
/// The name of a list in addresses: "switchlist", "wheelers", "carstatus", "customers".
const char* list_kind_slug(list_kind kind);
