"""The packager's choices as a product carries them: the checks of the tests that inspect one."""

from pe_image import icon_file


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def version_texts(version, product_name, company, description, copyright_notice):
    """The texts of a product's version information; those left empty are not there."""
    texts = {"ProductName": product_name, "CompanyName": company, "FileDescription": description,
             "LegalCopyright": copyright_notice, "FileVersion": version,
             "ProductVersion": version}
    return {name: text for name, text in texts.items() if text}


class ChoicesCheck:
    """Assertions for a unittest.TestCase."""

    def assert_icon_is(self, image, icon):
        """The icon group MAINICON of the PeImage `image` is the .ico file `icon`: an image's
        entry in the group carries its resource number where the file has its offset, and the
        images themselves are the file's."""
        group = image.icon_group("MAINICON")
        self.assertIsNotNone(group, "no icon group MAINICON")
        header, images = icon_file(read_file(icon))
        self.assertGreater(len(images), 0)
        self.assertEqual(group, (header, images))

    def assert_version_information_is(self, image, version, texts, file_name):
        """The version information of the PeImage `image`: `version` ("1.2.3.4") as its fixed
        versions, `texts` and the executable's file name, in US English in Unicode."""
        information = image.version_information()
        self.assertIsNotNone(information, "no version information")
        numbers = tuple(int(number) for number in version.split("."))
        self.assertEqual((information.file_version, information.product_version),
                         (numbers, numbers))
        self.assertEqual(information.translations, [(0x409, 1200)])
        self.assertEqual(information.texts, {"040904B0": {
            **texts, "InternalName": file_name, "OriginalFilename": file_name}})
