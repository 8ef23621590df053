"""The drop check names each write whose failure is dropped without a comment, and passes what a comment speaks for.

Runs tools/check-drops on a small tree of one source file."""
import os
import pathlib
import subprocess
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))

SOURCE = """\
void Remember() {
  // Remembered for convenience only.
  std::ignore = WriteProfileInt(kSection, "A", 1);
  std::ignore = WriteProfileString(kSection, "B", text);
  (void)batch.Commit();  // the next start writes it again
  std::ignore =
      m_file.Save();  // a broken line, its comment on the call
}

void Forget() {
  Prepare();
  std::ignore = WriteProfileInt(kSection, "A", 1);
  if (open) (void)m_file->Flush();
  static_cast<void>(RemoveFile(path));
  std::ignore = AddNote(NoteType::Program, text);
  (void)file.Create(path);
  [[maybe_unused]] const bool compacted = job.CompactJob();
  std::ignore =
      registry.DeleteKey(key);
  std::ignore = MessageBoxById(kAsked);
  (void)UpdateDataWithMode(true);
  [[maybe_unused]] const int count = CountPoints();
  std::ignore = ComputeMeans();
}
"""
# The lines of Forget() that drop a write: every one but the last four, which write nothing.
UNEXPLAINED = [12, 13, 14, 15, 16, 17, 18]


class DropCheck(unittest.TestCase):
    def run_check(self, text):
        with tempfile.TemporaryDirectory() as folder:
            tree = pathlib.Path(folder, "src")
            tree.mkdir()
            (tree / "remember.cpp").write_text(text)
            return subprocess.run([os.path.join(ROOT, "tools", "check-drops"), str(tree)], capture_output=True,
                                  text=True)

    def test_names_each_unexplained_drop_of_a_write_and_nothing_else(self):
        check = self.run_check(SOURCE)
        self.assertEqual(check.returncode, 1, check.stdout + check.stderr)
        named = [int(line.split(":")[1]) for line in check.stdout.splitlines() if line.startswith("  ")]
        self.assertEqual(named, UNEXPLAINED, check.stdout)
        self.assertIn("11 dropped results of writes, 7 of them", check.stdout)

    def test_passes_once_a_comment_heads_the_run(self):
        lines = SOURCE.splitlines(keepends=True)
        lines.insert(11, "  // Each of these may fail unseen: the job is closing.\n")
        check = self.run_check("".join(lines))
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)


if __name__ == "__main__":
    unittest.main()
