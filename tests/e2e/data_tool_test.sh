#!/usr/bin/env bash
# crvnta-data as built, beside a crvnta running in a real terminal: export and check read the
# railroad while crvnta runs there, import is refused with its notice and changes nothing, and
# once crvnta has ended the same import goes in. The JSON export meets its installed schema.
# Usage: data_tool_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2
data=$build/crvnta-data

work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
cd "$work" || e2e_fail "no folder"

# The JSON document against its schema.
"$data" export --format json JSON >/dev/null || e2e_fail "export --format json failed"
if python3 -c 'import jsonschema' 2>/dev/null; then
  python3 - "$source/data-tool/crvnta-data.schema.json" JSON/railroad.json <<'VALIDATE' ||
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft202012Validator.check_schema(schema)
document = json.load(open(sys.argv[2]))
jsonschema.validate(document, schema, cls=jsonschema.Draft202012Validator)
# A document of a later version, or with a text too wide for its columns, is not one.
for bad in ({**document, "version": 2},
            {**document, "trains": [{**document["trains"][4], "code": "TOOLONG"}]}):
    try:
        jsonschema.validate(bad, schema, cls=jsonschema.Draft202012Validator)
        sys.exit("the schema takes a document it must refuse")
    except jsonschema.ValidationError:
        pass
VALIDATE
    e2e_fail "railroad.json does not meet its schema"
else
  echo "SKIPPED the schema: python3-jsonschema is not installed"
fi

"$data" export >/dev/null || e2e_fail "export failed"
sed -i 's/^3,"BIRCH FALLS MILL TURN","MILL",8,1,/3,"BIRCH FALLS MILL TURN","MILL",9,1,/' EXPORT/trains.csv
before=$(cat ./*.DAT CRVNTA.1 LASTRUN.FIL | md5sum)

e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
"$data" export RUNNING >/dev/null 2>"$e2e_tmp/err" || e2e_fail "export beside crvnta: $(cat "$e2e_tmp/err")"
"$data" check --quiet >"$e2e_tmp/out" 2>&1 || e2e_fail "check beside crvnta: $(cat "$e2e_tmp/out")"
"$data" import >"$e2e_tmp/out" 2>"$e2e_tmp/err"
status=$?
[ "$status" = 1 ] || e2e_fail "import beside crvnta ended with $status, not 1"
pid=$(cat "$e2e_state/pid")
want="crvnta-data: this railroad is in use (process $pid): a crvnta runs on it. End it, then import again.
Nothing was changed."
[ "$(cat "$e2e_tmp/err")" = "$want" ] || e2e_fail "import beside crvnta said: $(cat "$e2e_tmp/err")"
[ "$(cat ./*.DAT CRVNTA.1 LASTRUN.FIL | md5sum)" = "$before" ] || e2e_fail "a refused import changed a file"
[ -e HISTORY ] && e2e_fail "a refused import kept a file"

e2e_keys 7
e2e_expect_exit 0
"$data" import >"$e2e_tmp/out" 2>&1 || e2e_fail "import after crvnta ended: $(cat "$e2e_tmp/out")"
grep -q $'^ 3  BIRCH FALLS MILL TURN         MILL  9 1\r$' TRNNAMES.DAT || e2e_fail "the import wrote no change"
e2e_pass
