#!/usr/bin/env python3
"""Validates paperwork records against their JSON Schema, for the tests.

Usage: validate_paperwork.py SCHEMA FILE...
Prints one line per fault ("FILE: PATH: MESSAGE") and exits 1 when there is any, 0 when every
file is valid, 77 when Python's jsonschema is missing (apt-get install python3-jsonschema).
"""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("SKIPPED: validating the records needs Python's jsonschema "
          "(apt-get install python3-jsonschema)")
    sys.exit(77)

if len(sys.argv) < 3:
    print(__doc__.strip())
    sys.exit(2)

with open(sys.argv[1], encoding="utf-8") as f:
    schema = json.load(f)
validator_class = jsonschema.validators.validator_for(schema)
validator_class.check_schema(schema)
validator = validator_class(schema)

faults = 0
for name in sys.argv[2:]:
    try:
        with open(name, encoding="utf-8") as f:
            document = json.load(f)
    except (OSError, ValueError) as e:
        print("%s: %s" % (name, e))
        faults += 1
        continue
    for error in sorted(validator.iter_errors(document), key=lambda e: list(e.path)):
        path = "".join("[%d]" % p if isinstance(p, int) else "." + p for p in error.path)
        print("%s: %s: %s" % (name, path.lstrip(".") or "(document)", error.message))
        faults += 1
sys.exit(1 if faults else 0)
