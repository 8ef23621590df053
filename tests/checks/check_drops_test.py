"""The drop check names each dropped result that no comment of its own answers for, in every form of drop, and passes
what a comment saying who reports the failure speaks for.

Runs tools/check-drops on a small tree of one source file."""
import os
import pathlib
import subprocess
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))

SOURCE = """\
void Remember() {
  std::ignore = WriteProfileInt(kSection, "A", 1);  // remembered for convenience only
  // The next start writes it again.
  (void)batch.Commit();
  std::ignore =
      m_file.Save();  // a broken line, its comment on the call; the caller reports the close
  const bool saved = m_file.Save();
  if (!saved) Tell(kNotSaved);
  std::ignore = std::move(batch).Commit();  // the job's own save reports a failure
  // The next shot reads the mode it has; the argument's name below is no comment on the drop.
  std::ignore = ToggleFastMode(/*forceBack=*/true);
}

void Forget() {
  Prepare();
  std::ignore = ComputeMeans();
  // Each of these may fail unseen: the job is closing.
  std::ignore = WriteProfileInt(kSection, "A", 1);
  std::ignore = WriteProfileInt(kSection, "B", 2);
  static_cast<void>(RemoveFile(path));  // best effort
  (void)file.Create(path);  // as above
  [[maybe_unused]] const bool compacted = job.CompactJob();
  std::ignore = std::move(batch).Commit();
  std::move(batch).Commit();
  const bool stored = job.StoreShot(shot);
  std::ignore =
      registry.DeleteKey(key);
}
"""
# The drops of Forget() that no comment of their own answers for: a bare one, the second of a run under one comment,
# two whose comments name no one, a marked binding, a moved one in both forms, a bound one that nothing reads, and one
# broken after its `=`.
UNEXPLAINED = [16, 19, 20, 21, 22, 23, 24, 25, 26]


class DropCheck(unittest.TestCase):
    def run_check(self, text):
        with tempfile.TemporaryDirectory() as folder:
            tree = pathlib.Path(folder, "src")
            tree.mkdir()
            (tree / "remember.cpp").write_text(text)
            return subprocess.run([os.path.join(ROOT, "tools", "check-drops"), str(tree)], capture_output=True,
                                  text=True)

    def test_names_each_drop_that_no_comment_of_its_own_answers_for(self):
        check = self.run_check(SOURCE)
        self.assertEqual(check.returncode, 1, check.stdout + check.stderr)
        named = [int(line.split(":")[1]) for line in check.stdout.splitlines() if line.startswith("  ")]
        self.assertEqual(named, UNEXPLAINED, check.stdout)
        self.assertIn("15 dropped results, 6 answered for, 0 listed as owed, 9 without", check.stdout)

    def test_passes_once_each_drop_says_who_reports_its_failure(self):
        lines = SOURCE.splitlines()
        for number in UNEXPLAINED:
            lines[number - 1] += "  // the caller reports the failure"
        check = self.run_check("\n".join(lines) + "\n")
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)


if __name__ == "__main__":
    unittest.main()
