"""The include check refuses a kernel model that fetches the open job through a global accessor, and says where, but
passes the accessors' declarations, their own definitions, a member of the same name and a screen that fetches it. It
refuses a kernel model that reads the program's settings through their accessor in place of those it is handed.

Runs tools/check-includes on a small tree: a kernel of two areas, with the list of a tree whose models reach no work
area."""
import os
import pathlib
import subprocess
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))

TREE = {
    "src/CMakeLists.txt": "corvane_add_folders(corvane)\n",
    "src/corvane/CMakeLists.txt": "set(kernel_areas core jobdata document)\n",
    "tools/kernel-reach.txt": "# none\n",
    "src/corvane/jobdata/prompts.cpp": """\
bool PromptsForCode(const CSettings& settings) {
  return settings.m_features.useCodes && settings.m_features.promptAttributes;
}
""",
    "src/corvane/document/job_document.h": """\
class CCorvaneDoc {
 public:
  [[nodiscard]] CurrentSetup& GetCurrentSetup() const { return *m_setup; }
  CurrentSetup* m_setup;
};
[[nodiscard]] CCorvaneDoc* GetJobDocument();
CGlobals& GetGlobals();
""",
    "src/corvane/document/job_document.cpp": """\
CCorvaneDoc* GetJobDocument() {
  return g_document;
}

void CCorvaneDoc::Close() {
  Forget(m_setup);  // GetGlobals() is told by its companion, not here
}
""",
    "src/corvane/document/job_handle.cpp": """\
JobHandle JobHandle::OpenJob() {
  return {*GetJobDocument(), GetSettings()};
}
""",
    "src/corvane/jobdata/job_file_doc.h": """\
[[nodiscard]] CJobFileDoc* GetJobDocumentSettings();
[[nodiscard]] CSettings& GetSettings();
""",
    "src/corvane/jobdata/job_file_doc.cpp": """\
CJobFileDoc* GetJobDocumentSettings() {
  return g_document;
}
""",
    "src/corvane/core/station.cpp": """\
double StationHeight(const CCorvaneDoc& document) {
  return document.GetCurrentSetup().m_height;
}
""",
    "src/corvane/core/ui/station_page.cpp": """\
void StationPage::Show() {
  Fill(GetJobDocument()->GetCurrentSetup());
}
""",
}

# A model that fetches, on lines 2 and 4: the document, then the open job's handle.
FETCHING = """\
double StationHeight() {
  const CCorvaneDoc* document = GetJobDocument();
  if (!document) return 0;
  return corvane::JobHandle::OpenJob().Setup().m_height;
}
"""


class IncludeCheck(unittest.TestCase):
    def run_check(self, **changed):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in {**TREE, **changed}.items():
                path = pathlib.Path(folder, name)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            return subprocess.run([os.path.join(ROOT, "tools", "check-includes"), folder], capture_output=True,
                                  text=True)

    def test_passes_declarations_definitions_members_and_screens(self):
        check = self.run_check()
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertIn("0 models of the job kernel fetch the job, its setup or the globals, 0 times in all.",
                      check.stdout)

    def test_refuses_a_model_that_fetches_and_names_its_lines(self):
        check = self.run_check(**{"src/corvane/core/station.cpp": FETCHING})
        self.assertEqual(check.returncode, 1, check.stdout + check.stderr)
        self.assertIn("src/corvane/core/station.cpp: fetches the job, its setup or the globals 2 times: hand the model "
                      "what it works on", check.stdout)
        self.assertIn("  src/corvane/core/station.cpp:2\n  src/corvane/core/station.cpp:4\n", check.stdout)

    def test_refuses_a_model_that_fetches_the_job_in_memory(self):
        # The job in memory is the same job as the document: a model is handed it too. A call that is dereferenced
        # and returned is a call, not the declaration of a pointer.
        source = ("const CJobFileDoc& Job() {\n  return *GetJobDocumentSettings();\n}\n\n"
                  "QString JobPath() {\n  const CJobFileDoc* job = corvane::GetJobDocumentSettings();\n"
                  "  return job ? job->GetJobFilePath() : QString();\n}\n")
        check = self.run_check(**{"src/corvane/jobdata/point_naming.cpp": source})
        self.assertEqual(check.returncode, 1, check.stdout + check.stderr)
        self.assertIn("src/corvane/jobdata/point_naming.cpp: fetches the job, its setup or the globals 2 times",
                      check.stdout)
        self.assertIn("  src/corvane/jobdata/point_naming.cpp:2\n  src/corvane/jobdata/point_naming.cpp:6\n",
                      check.stdout)

    def test_an_accessor_called_outside_its_own_definition_is_a_call(self):
        source = TREE["src/corvane/document/job_handle.cpp"] + "\nCGlobals& Globals() {\n  return GetGlobals();\n}\n"
        check = self.run_check(**{"src/corvane/document/job_handle.cpp": source})
        self.assertEqual(check.returncode, 1, check.stdout + check.stderr)
        self.assertIn("  src/corvane/document/job_handle.cpp:6\n", check.stdout)

    def test_refuses_a_model_that_reads_the_settings_and_names_its_lines(self):
        check = self.run_check()
        self.assertIn("0 models of the job kernel read the program's settings through GetSettings(), 0 times in all.",
                      check.stdout)

        more = TREE["src/corvane/jobdata/prompts.cpp"] + ("\nint Mode() {\n  return GetSettings().m_general.mode;\n}\n\n"
                                                         "int Order() {\n  return ::GetSettings().m_order;\n}\n")
        check = self.run_check(**{"src/corvane/jobdata/prompts.cpp": more})
        self.assertEqual(check.returncode, 1, check.stdout + check.stderr)
        self.assertIn("src/corvane/jobdata/prompts.cpp: reads the program's settings through GetSettings() 2 times: "
                      "hand the model the settings\n  src/corvane/jobdata/prompts.cpp:6\n"
                      "  src/corvane/jobdata/prompts.cpp:10\n", check.stdout)
        self.assertIn("1 models of the job kernel read the program's settings through GetSettings(), 2 times in all.",
                      check.stdout)

    def test_a_screen_may_read_the_settings(self):
        source = "void StationPage::Show() {\n  Fill(GetSettings().m_surveying);\n}\n"
        check = self.run_check(**{"src/corvane/core/ui/station_page.cpp": source})
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)


if __name__ == "__main__":
    unittest.main()
