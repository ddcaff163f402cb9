# SPDX-License-Identifier: GPL-3.0-or-later
"""The API's description (docs/openapi.json) against the real binary: every
described path and method is asked with its examples and answers with the
described status, type and shape; a line or name that does not exist and a
method not described answer as described too (404, 405 with the described
methods in Allow). The other direction, every route of the table described,
is tests/http/route_table_test.cpp."""

import json
import os
import re
import sys
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(__file__))
from rig import EventStream, Program  # noqa: E402

OPENAPI = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "openapi.json")
METHODS = ("get", "post", "put", "delete", "patch")
# The names of the description's examples.
KANALI = "[D1]\nname=Lampa u dnevnoj sobi\n[D3]\nname=Garažna vrata\nmode=pulse\npulse_ms=50\n"


class Described:
    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.doc = json.load(f)

    def deref(self, node):
        """`node` with its $ref followed (#/components/...)."""
        while isinstance(node, dict) and "$ref" in node:
            target = self.doc
            for part in node["$ref"].lstrip("#/").split("/"):
                target = target[part]
            node = target
        return node

    def problems(self, value, schema, at="$"):
        """Where `value` does not fit `schema`: the parts of JSON Schema the
        description uses (type, enum, const, required, properties, items,
        allOf, bounds, pattern)."""
        schema = self.deref(schema)
        found = []
        for part in schema.get("allOf", []):
            found += self.problems(value, part, at)
        types = schema.get("type")
        if types is not None:
            names = types if isinstance(types, list) else [types]
            kinds = {"object": dict, "array": list, "string": str, "boolean": bool,
                     "null": type(None)}
            fits = any((isinstance(value, int) and not isinstance(value, bool))
                       if t == "integer" else isinstance(value, kinds[t]) for t in names)
            if not fits:
                return found + ["%s: %r is not %s" % (at, value, types)]
        if "enum" in schema and value not in schema["enum"]:
            found.append("%s: %r not in %s" % (at, value, schema["enum"]))
        if "const" in schema and value != schema["const"]:
            found.append("%s: %r is not %r" % (at, value, schema["const"]))
        if isinstance(value, dict):
            for key in schema.get("required", []):
                if key not in value:
                    found.append("%s: no %s" % (at, key))
            for key, sub in schema.get("properties", {}).items():
                if key in value:
                    found += self.problems(value[key], sub, at + "." + key)
        if isinstance(value, list):
            if len(value) < schema.get("minItems", 0) or len(value) > schema.get("maxItems", 1e9):
                found.append("%s: %d items" % (at, len(value)))
            for i, item in enumerate(value):
                found += self.problems(item, schema.get("items", {}), "%s[%d]" % (at, i))
        if isinstance(value, str):
            if len(value) < schema.get("minLength", 0) or len(value) > schema.get("maxLength", 1e9):
                found.append("%s: %r has the wrong length" % (at, value))
            if "pattern" in schema and not re.search(schema["pattern"], value):
                found.append("%s: %r does not match %s" % (at, value, schema["pattern"]))
        if isinstance(value, (int, float)) and not isinstance(value, bool):
            if value < schema.get("minimum", -1e18) or value > schema.get("maximum", 1e18):
                found.append("%s: %r out of bounds" % (at, value))
        return found

    def operations(self):
        """(path template, method, operation, parameters) in the document's order."""
        for path, item in self.doc["paths"].items():
            for method in item:
                if method in METHODS:
                    op = item[method]
                    yield path, method, op, item.get("parameters", []) + op.get("parameters", [])


def url_of(path, parameters, values=None):
    """`path` with each parameter's example (or `values`), percent-encoded
    as a client encodes a path segment."""
    for p in parameters:
        value = (values or {}).get(p["name"], p["example"])
        path = path.replace("{%s}" % p["name"], urllib.parse.quote(str(value), safe=""))
    return path


class Description(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.api = Described(OPENAPI)
        cls.p = Program(kanali=KANALI)

    @classmethod
    def tearDownClass(cls):
        cls.p.stop()

    def check_answer(self, described, status, headers, body):
        """The answer against its described response."""
        response = self.api.deref(described)
        content = response.get("content")
        if not content:
            return
        (media, form), = content.items()
        self.assertEqual(headers["content-type"].split(";")[0], media)
        if media == "application/json":
            problems = self.api.problems(json.loads(body), form["schema"])
            self.assertEqual(problems, [], body)
        elif form["schema"].get("maxLength") == 0:
            self.assertEqual(body, b"")
        for name in response.get("headers", {}):
            self.assertIn(name.lower(), headers)

    def bodies(self, op):
        """Each described request body's example with its media type; one
        request without a body where none is described."""
        content = op.get("requestBody", {}).get("content")
        if not content:
            return [(None, None)]
        return [(media, json.dumps(form["example"]) if isinstance(form["example"], dict)
                 else form["example"]) for media, form in content.items()]

    def test_every_described_operation_answers_as_described(self):
        for path, method, op, parameters in self.api.operations():
            success = min(code for code in op["responses"] if code < "400")
            for media, body in self.bodies(op):
                with self.subTest(path=path, method=method, body=media):
                    url = url_of(path, parameters)
                    if "text/event-stream" in op["responses"][success].get("content", {}):
                        stream = EventStream(self.p, path=url)
                        try:
                            self.assertEqual(str(stream.status), success)
                            self.assertEqual(stream.type.split(";")[0], "text/event-stream")
                        finally:
                            stream.close()
                        continue
                    headers = {"Content-Type": media} if media else {}
                    status, h, data = self.p.request(method.upper(), url, body, headers)
                    self.assertEqual(str(status), success, data)
                    self.check_answer(op["responses"][success], status, h, data)

    def test_what_does_not_exist_and_methods_not_described_answer_as_described(self):
        missing = {"line": 9, "name": "Nema takve linije"}
        for path, item in self.api.doc["paths"].items():
            described = [m for m in item if m in METHODS]
            parameters = item.get("parameters", [])
            op = item[described[0]]
            with self.subTest(path=path):
                if parameters and "404" in op["responses"]:
                    status, h, data = self.p.request(described[0].upper(),
                                                     url_of(path, parameters, missing))
                    self.assertEqual(status, 404, data)
                    self.check_answer(op["responses"]["404"], status, h, data)
                other = next(m for m in METHODS if m not in described)
                if "405" in op["responses"]:
                    status, h, data = self.p.request(other.upper(), url_of(path, parameters))
                    self.assertEqual(status, 405, data)
                    self.check_answer(op["responses"]["405"], status, h, data)
                    self.assertEqual({m.strip().lower() for m in h["allow"].split(",")},
                                     set(described))


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        os.environ["IRLPT_BINARY"] = sys.argv.pop(1)
    import rig
    rig.BINARY = os.environ["IRLPT_BINARY"]
    unittest.main(verbosity=2)
