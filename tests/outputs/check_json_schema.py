#!/usr/bin/env python3
"""Checks JSON summaries against the published schema.

Usage: check_json_schema.py SCHEMA FILE...
Exit status 0 when the schema is a valid draft 2020-12 schema and every FILE is valid against
it, 1 when a FILE is not (each error is printed), 2 when the schema or the checker is unusable.
"""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("check_json_schema: the Python module jsonschema is missing "
          "(Debian package python3-jsonschema)", file=sys.stderr)
    sys.exit(2)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    try:
        jsonschema.Draft202012Validator.check_schema(schema)
    except jsonschema.SchemaError as error:
        print(f"{argv[1]}: not a valid schema: {error.message}", file=sys.stderr)
        return 2
    validator = jsonschema.Draft202012Validator(schema)
    status = 0
    for path in argv[2:]:
        with open(path, encoding="utf-8") as summary_file:
            # Python's reader takes NaN and Infinity, which JSON has not: refuse them.
            summary = json.load(summary_file, parse_constant=lambda name: sys.exit(
                f"{path}: {name} is not JSON"))
        for error in validator.iter_errors(summary):
            where = "/".join(str(step) for step in error.absolute_path) or "(top)"
            print(f"{path}: {where}: {error.message}")
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
