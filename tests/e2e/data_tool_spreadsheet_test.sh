#!/usr/bin/env bash
# crvnta-data and a real spreadsheet. The sample railroad's CSV export goes through LibreOffice
# Calc (headless, a profile of the test's own): to .ods and back to CSV, and the import of that
# leaves every file byte for byte as it was. Then the cells a user would change are changed in
# the .ods (train 10 gets a car count, a new waybill row is added), Calc writes the CSV again,
# the import takes it, and crvnta's next session offers train 10 for running.
# Two starts of soffice in all: one converts every file to .ods, one converts them all back.
# Usage: data_tool_spreadsheet_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
build=$1 source=$2
if ! command -v soffice >/dev/null 2>&1; then
  echo "SKIPPED: soffice is not installed (apt-get install libreoffice-calc-nogui), so the"
  echo "export cannot be opened in a spreadsheet"
  exit 77
fi
command -v python3 >/dev/null || { echo "SKIPPED: python3 is not installed"; exit 77; }

work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
(cd "$work" && "$build/crvnta-data" export >/dev/null) || e2e_fail "export failed"

# soffice with a home and a profile of this test's own, so parallel runs share nothing.
calc() {
  HOME=$e2e_tmp/home "$(command -v soffice)" --headless --norestore \
    "-env:UserInstallation=file://$e2e_tmp/profile" "$@" >"$e2e_tmp/soffice.log" 2>&1 ||
    e2e_fail "soffice $1 failed: $(cat "$e2e_tmp/soffice.log")"
}
mkdir -p "$e2e_tmp/home"
# Comma, double quote, UTF-8, from line 1; quoted fields as text, so "004004" and a column
# ruler stay what they are, as the manual tells a user to choose.
calc --infilter="CSV:44,34,76,1,,0,true,false" --convert-to ods --outdir "$e2e_tmp/ods" \
  "$work"/EXPORT/*.csv
for f in railroad trains locations waybills cars format; do
  [ -s "$e2e_tmp/ods/$f.ods" ] || e2e_fail "Calc made no $f.ods"
done

# The user's edits, in the spreadsheet's own XML: train 10's car count 0 becomes 6; the last
# waybill's row copied below it as waybill 83.
mkdir -p "$e2e_tmp/edited"
python3 - "$e2e_tmp/ods" "$e2e_tmp/edited" <<'EDIT' || e2e_fail "the .ods could not be edited"
import copy, sys, zipfile
import xml.etree.ElementTree as ET
ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
for prefix, uri in ns.items(): ET.register_namespace(prefix, uri)
for prefix, uri in [("calcext", "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"),
                    ("style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"),
                    ("fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"),
                    ("number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"),
                    ("loext", "urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0")]:
    ET.register_namespace(prefix, uri)
O = "{%s}" % ns["office"]
T = "{%s}" % ns["table"]
X = "{%s}" % ns["text"]

def edit(name, change):
    src, dst = f"{sys.argv[1]}/{name}.ods", f"{sys.argv[2]}/{name}.ods"
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w") as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "content.xml":
                root = ET.fromstring(data)
                change(root.find(".//table:table", ns))
                data = ET.tostring(root, xml_declaration=True, encoding="UTF-8")
            zout.writestr(item, data)

def set_number(cell, value):
    cell.set(O + "value-type", "float")
    cell.set(O + "value", str(value))
    for p in cell.findall("text:p", ns): cell.remove(p)
    ET.SubElement(cell, X + "p").text = str(value)

def rows(table):
    return table.findall("table:table-row", ns)

def train_ten(table):
    for row in rows(table):
        cells = row.findall("table:table-cell", ns)
        if cells and cells[0].get(O + "value") == "10":
            set_number(cells[3], 6)  # the column "capacity"
            return
    raise SystemExit("no row for train 10")

def new_waybill(table):
    last = [r for r in rows(table) if r.find("table:table-cell", ns).get(O + "value")][-1]
    row = copy.deepcopy(last)
    set_number(row.findall("table:table-cell", ns)[0], 83)
    parent = list(table)
    table.insert(parent.index(last) + 1, row)

edit("trains", train_ten)
edit("waybills", new_waybill)
EDIT

# Back to CSV, the untouched files and the edited ones in one start: comma, double quote, UTF-8,
# text cells quoted.
mkdir -p "$e2e_tmp/edited-in"
for f in "$e2e_tmp"/edited/*.ods; do cp "$f" "$e2e_tmp/edited-in/edited-$(basename "$f")"; done
calc --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true' \
  --outdir "$e2e_tmp/back" "$e2e_tmp"/ods/*.ods "$e2e_tmp"/edited-in/*.ods

# The round trip through Calc: the import changes no byte and writes nothing.
copy=$(e2e_workdir)
cp "$source"/railroad/* "$copy"/
mkdir "$copy/CALC"
for f in railroad trains locations waybills cars format; do
  cp "$e2e_tmp/back/$f.csv" "$copy/CALC/"
done
(cd "$copy" && "$build/crvnta-data" import CALC >"$e2e_tmp/import.out" 2>&1) ||
  e2e_fail "the import of Calc's CSV failed: $(cat "$e2e_tmp/import.out")"
for f in "$source"/railroad/*; do
  cmp -s "$f" "$copy/$(basename "$f")" || e2e_fail "$(basename "$f") changed in the round trip"
done
[ -e "$copy/HISTORY" ] && e2e_fail "the round trip through Calc replaced a file"
grep -q "^nothing to import" "$e2e_tmp/import.out" || e2e_fail "import said: $(cat "$e2e_tmp/import.out")"

# The edits: imported, kept history, and crvnta's next session runs train 10.
cp "$e2e_tmp/back/edited-trains.csv" "$copy/CALC/trains.csv"
cp "$e2e_tmp/back/edited-waybills.csv" "$copy/CALC/waybills.csv"
(cd "$copy" && "$build/crvnta-data" import CALC >"$e2e_tmp/import.out" 2>&1) ||
  e2e_fail "the import of the edits failed: $(cat "$e2e_tmp/import.out")"
grep -q "^imported CALC/: wrote TRNNAMES.DAT, WAYBILL.DAT; unchanged: RLRDNAME.DAT, LCTNCODE.DAT, CRVNTA.1$" \
  "$e2e_tmp/import.out" || e2e_fail "import said: $(cat "$e2e_tmp/import.out")"
grep -q $'^10  EXTRA (NOT IN SERVICE)        XTRA  6 1\r$' "$copy/TRNNAMES.DAT" ||
  e2e_fail "train 10 was not written: $(tail -1 "$copy/TRNNAMES.DAT")"
grep -q $'^ 83  TLB TAMARACK LUMBER     FLAT    TIMBERS          SGQ STONE GAP QUARRY\r$' \
  "$copy/WAYBILL.DAT" || e2e_fail "waybill 83 was not written: $(tail -1 "$copy/WAYBILL.DAT")"
ls "$copy"/HISTORY/TRNNAMES.DAT.* >/dev/null 2>&1 || e2e_fail "the old TRNNAMES.DAT was not kept"

e2e_require_tmux
e2e_start "$copy" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 1
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "Finding LOADS in the Yard"
e2e_keys Enter
e2e_wait_for "SELECT THE TRAINS TO RUN"
e2e_wait_for "0 loads in yard for next XTRA, EXTRA (NOT IN SERVICE)        J will run"
e2e_keys C-c
e2e_expect_exit 130
e2e_pass
