"""The package check names each package that the build uses and a list lacks, with one file of it.

    check_packages_test.py BUILD_DIR [GROUPS]

Runs tools/check-packages on the build with the project's list less a header library, two programs that the tests
start, a Python module that a test's script imports, and a package that another one of the list pulls in."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "dev")
GROUPS = sys.argv.pop(1) if len(sys.argv) > 1 else "build,test"  # those that the build may use

# Each package left out, with the file that the check must name for it.
LEFT_OUT = {
    "libsodium-dev": "/usr/include/sodium",  # a header that the compiler opened
    "libxml2-utils": "/usr/bin/xmllint",  # started by the tests of the exported files
    "gkermit": "/usr/bin/gkermit",  # started by the tests of file transfer
    "python3-ezdxf": "/usr/lib/python3/dist-packages/ezdxf/",  # imported by a test's script
}
PULLED_IN = "libjpeg-dev"  # libtiff-dev depends on it


class PackageCheck(unittest.TestCase):
    def run_check(self, left_out):
        with open(os.path.join(ROOT, "tools", "packages.txt")) as file:
            lines = [line for line in file if len(line.split()) != 2 or line.split()[1] not in left_out]
        with tempfile.NamedTemporaryFile("w", suffix=".txt") as fixture:
            fixture.writelines(lines)
            fixture.flush()
            return subprocess.run([os.path.join(ROOT, "tools", "check-packages"), "--groups", GROUPS, "--packages",
                                   fixture.name, BUILD], capture_output=True, text=True)

    def test_names_each_package_that_the_list_lacks_and_one_of_its_files(self):
        check = self.run_check(set(LEFT_OUT) | {PULLED_IN})
        self.assertEqual(check.returncode, 1, check.stdout + check.stderr)
        named = {line.split(":")[0].strip(): line for line in check.stdout.splitlines() if line.startswith("  ")}
        self.assertEqual(set(named), set(LEFT_OUT), check.stdout)
        for package, file in LEFT_OUT.items():
            self.assertIn(f"{package}: {file}", named[package])

    def test_refuses_a_folder_without_a_build(self):
        with tempfile.TemporaryDirectory() as folder:
            check = subprocess.run([os.path.join(ROOT, "tools", "check-packages"), folder], capture_output=True, text=True)
        self.assertEqual(check.returncode, 2, check.stdout)


if __name__ == "__main__":
    unittest.main()
