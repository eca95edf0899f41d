"""What the tests of the machinery share: how they take their arguments.

Each test module keeps its own arguments in one namespace and hands it to
main() with a help line for each, in order:

    ARGUMENTS = argparse.Namespace()
    ...
    if __name__ == "__main__":
        script_test.main(__doc__, ARGUMENTS, project="the project's folder")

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
    for name, help_text in arguments.items():
        parser.add_argument(name, help=help_text)
    _, rest = parser.parse_known_args(namespace=namespace)
    unittest.main(module="__main__", argv=[sys.argv[0], *rest], verbosity=2)
