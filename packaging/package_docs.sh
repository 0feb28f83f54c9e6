#!/usr/bin/env bash
# Writes the package's copyright and changelog.gz into OUT: the copyright in Debian's
# machine-readable form around the text of LICENSE, and the changelog from NEWS, whose entries are
# "crvnta VERSION (YYYY-MM-DD)" headings followed by "- " items (continued with two blanks),
# newest first. Run by CMake at configure time.
# Usage: package_docs.sh SOURCE_DIR OUT_DIR CONTACT VERSION
set -euo pipefail
source=$1 out=$2 contact=$3 version=$4
mkdir -p "$out"

copyright=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
[ -n "$copyright" ] || { echo "LICENSE has no \"Copyright (c) ...\" line" >&2; exit 1; }
# The licence is what follows the copyright line, each line indented, empty ones as " .".
body=$(sed '1,/^Copyright (c) /d' "$source/LICENSE" | sed '/./,$!d' | sed 's/^$/./; s/^/ /')
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: crvnta"
  echo "Upstream-Contact: $contact"
  echo "Comment: crvnta, velloma and crvnta-crew, their manual and the sample railroad. The"
  echo " licence is the MIT licence, which Debian names Expat."
  echo
  echo "Files: *"
  echo "Copyright: $copyright"
  echo "License: Expat"
  echo
  echo "License: Expat"
  echo "$body"
} >"$out/copyright"

# Each NEWS entry one changelog entry, dated at noon of its day.
first=$(sed -n '1s/^crvnta \([^ ]*\) (.*)$/\1/p' "$source/NEWS")
[ "$first" = "$version" ] || { echo "NEWS begins with '$first', the project is $version" >&2; exit 1; }
trailer=""
while IFS= read -r line || [ -n "$line" ]; do
  if [[ $line =~ ^crvnta\ ([^ ]+)\ \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$ ]]; then
    [ -z "$trailer" ] || printf '\n%s\n\n' "$trailer"
    printf 'crvnta (%s) unstable; urgency=medium\n\n' "${BASH_REMATCH[1]}"
    trailer=" -- $contact  $(date -u -R -d "${BASH_REMATCH[2]} 12:00")"
  elif [[ $line == "- "* ]]; then
    printf '  * %s\n' "${line#- }"
  elif [[ $line == "  "* ]]; then
    printf '    %s\n' "${line#  }"
  elif [ -n "$line" ]; then
    echo "NEWS: neither a heading, an item nor its continuation: $line" >&2
    exit 1
  fi
done <"$source/NEWS" >"$out/changelog"
printf '\n%s\n' "$trailer" >>"$out/changelog"
# -n: no name or time stamp inside, so the same NEWS gives the same bytes.
gzip -9nf "$out/changelog"
