"""The 32-bit Windows product, inspected as a file.

Environment: KORVANTEL_PRODUCT_BUILD, the product's build folder. The bundle, the icon and the
version information it carries are the ones that build was configured with, the project's own
where none was chosen. Run as a program; it exits with 77 (CTest's "skipped") when that build
has no product yet.
"""

import os
import sys
import unittest
import xml.etree.ElementTree as ElementTree

from packager_choices import ChoicesCheck, read_file, version_texts
from pe_image import MACHINE_I386, OPTIONAL_HEADER_PE32, RT_MANIFEST, SUBSYSTEM_WINDOWS_GUI, PeImage
from product_build import configured, configured_bundle, launcher

PRODUCT_BUILD = os.environ["KORVANTEL_PRODUCT_BUILD"]
PRODUCT = launcher(PRODUCT_BUILD)
PROJECT_ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                            "resources", "windows", "korvantel.ico")
NO_PRODUCT = 77

# Windows' own DLLs; the C run time is the one every Windows has.
ALLOWED_DLLS = {"kernel32.dll", "user32.dll", "msvcrt.dll"}
# The system services the launcher is built on, in the variants it must use. The block of
# the environment in the code page is exported as GetEnvironmentStrings, without the A.
REQUIRED_FUNCTIONS = {
    "kernel32.dll": {"CreateProcessW", "WaitForSingleObject", "GetExitCodeProcess",
                     "GetFileAttributesW", "GetEnvironmentStringsW", "GetCurrentDirectoryW",
                     "GetCommandLineW", "CreateFileW", "FindFirstFileW", "CreateDirectoryW",
                     "RemoveDirectoryW", "DeleteFileW", "ReplaceFileW", "MoveFileExW",
                     "GetShortPathNameW", "WideCharToMultiByte", "Sleep"},
    "user32.dll": {"MessageBoxW"},
}
# Paths reach the system in its wide form only: the code page would miss a name it lacks.
CODE_PAGE_FUNCTIONS = {
    "kernel32.dll": {"CreateProcessA", "GetFileAttributesA", "GetFileAttributesExA",
                     "GetEnvironmentStrings", "GetEnvironmentStringsA", "GetCommandLineA",
                     "CreateFileA", "FindFirstFileA", "CreateDirectoryA", "RemoveDirectoryA",
                     "DeleteFileA", "ReplaceFileA", "MoveFileExA", "SetFileAttributesA"},
    "user32.dll": {"MessageBoxA"},
}


def elements(root, local_name):
    """The elements of that name in any XML name space."""
    return [e for e in root.iter() if e.tag.rpartition("}")[2] == local_name]


class Product(unittest.TestCase, ChoicesCheck):
    @classmethod
    def setUpClass(cls):
        cls.data = read_file(PRODUCT)
        cls.image = PeImage(cls.data)

    def test_a_32_bit_program_without_a_console(self):
        self.assertEqual(self.image.machine, MACHINE_I386)
        self.assertEqual(self.image.optional_magic, OPTIONAL_HEADER_PE32)
        self.assertEqual(self.image.subsystem, SUBSYSTEM_WINDOWS_GUI)

    def test_it_needs_no_dll_beyond_windows_own(self):
        imports = {dll.lower(): set(functions) for dll, functions in self.image.imports().items()}
        self.assertLessEqual(set(imports), ALLOWED_DLLS)
        for dll, functions in REQUIRED_FUNCTIONS.items():
            with self.subTest(dll=dll):
                self.assertLessEqual(functions, imports.get(dll, set()))
                self.assertEqual(CODE_PAGE_FUNCTIONS[dll] & imports.get(dll, set()), set())

    def test_its_icon_is_the_one_chosen(self):
        self.assert_icon_is(self.image, configured(PRODUCT_BUILD, "KORVANTEL_ICON") or PROJECT_ICON)

    def test_its_version_information_is_the_one_chosen(self):
        version = configured(PRODUCT_BUILD, "KORVANTEL_VERSION") or ".".join(
            (configured(PRODUCT_BUILD, "CMAKE_PROJECT_VERSION").split(".") + ["0"] * 4)[:4])
        texts = version_texts(
            version, configured(PRODUCT_BUILD, "KORVANTEL_PRODUCT_NAME") or "korvantel",
            configured(PRODUCT_BUILD, "KORVANTEL_COMPANY"),
            configured(PRODUCT_BUILD, "KORVANTEL_DESCRIPTION") or "korvantel launcher",
            configured(PRODUCT_BUILD, "KORVANTEL_COPYRIGHT"))
        self.assert_version_information_is(self.image, version, texts, "korvantel-launcher.exe")

    def test_its_manifest_asks_for_the_invokers_rights_and_common_controls_6(self):
        manifest = self.image.resources().get((RT_MANIFEST, 1))
        self.assertIsNotNone(manifest, "no manifest with the number 1")
        root = ElementTree.fromstring(manifest)
        [level] = elements(root, "requestedExecutionLevel")
        self.assertEqual(level.get("level"), "asInvoker")
        self.assertEqual(level.get("uiAccess"), "false")
        dependencies = [(identity.get("type"), identity.get("name"), identity.get("version"))
                        for dependent in elements(root, "dependentAssembly")
                        for identity in elements(dependent, "assemblyIdentity")]
        self.assertEqual(dependencies,
                         [("win32", "Microsoft.Windows.Common-Controls", "6.0.0.0")])

    def test_its_manifest_names_windows_7_to_11_and_per_monitor_dpi_awareness(self):
        root = ElementTree.fromstring(self.image.resources()[(RT_MANIFEST, 1)])
        self.assertEqual(sorted(supported.get("Id") for supported in elements(root, "supportedOS")),
                         sorted(["{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",    # 7
                                 "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",    # 8
                                 "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",    # 8.1
                                 "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"]))  # 10 and 11
        [aware] = elements(root, "dpiAware")
        [awareness] = elements(root, "dpiAwareness")
        self.assertEqual(aware.text, "true/pm")
        self.assertEqual(awareness.text, "PerMonitorV2, PerMonitor")
        # The application keeps the system's code page: no UTF-8 code page for the process.
        self.assertEqual(elements(root, "activeCodePage"), [])

    def test_the_bundle_is_built_in_whole_as_constant_data(self):
        bundle = read_file(configured_bundle(PRODUCT_BUILD))
        offset = self.data.find(bundle)
        self.assertNotEqual(offset, -1, "the bundle's bytes are not in the product")
        section = self.image.section_of(offset, len(bundle))
        self.assertIsNotNone(section, "the bundle lies outside the loaded data")
        self.assertEqual(section.name, ".rdata")


if __name__ == "__main__":
    if not os.path.exists(PRODUCT):
        print("No product at %s: build it first with 'make product'." % PRODUCT)
        sys.exit(NO_PRODUCT)
    unittest.main(verbosity=2)
