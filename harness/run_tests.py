"""The one way a Python test starts: its own arguments parsed, then unittest.

Each test module keeps its arguments in one namespace and hands it to main()
with a help line for each, in order:

    ARGUMENTS = argparse.Namespace()
    ...
    if __name__ == "__main__":
        run_tests.main(__doc__, ARGUMENTS, project="the project's folder")

An argument that is not one plain value gives add_argument's keywords
instead of its help line: {"nargs": "?", "help": ...} for one that may be
left out, {"nargs": "+", ...} for a command with its runner, and
{"flag": "--bits", ...} for an option.

main() parses them into the namespace before any test runs, and passes what
follows them to unittest: the names of the tests to run, for example, so that
one file can be registered as several tests.
"""

import argparse
import sys
import unittest


def main(description, namespace, **arguments):
    parser = argparse.ArgumentParser(
        description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    for name, how in arguments.items():
        if isinstance(how, str):
            parser.add_argument(name, help=how)
        elif "flag" in how:
            keywords = dict(how)
            parser.add_argument(keywords.pop("flag"), dest=name, **keywords)
        else:
            parser.add_argument(name, **how)
    _, rest = parser.parse_known_args(namespace=namespace)
    unittest.main(module="__main__", argv=[sys.argv[0], *rest], verbosity=2)
