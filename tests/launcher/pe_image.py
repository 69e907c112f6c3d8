"""A reader of the parts of a Windows PE executable that the product's tests look at: the
headers, the section table, the imported DLLs and functions, the resource tree with its icons
and version information, and the certificate table, where a signature goes."""

import struct

MACHINE_I386 = 0x14C
OPTIONAL_HEADER_PE32 = 0x10B
OPTIONAL_HEADER_PE32_PLUS = 0x20B
SUBSYSTEM_WINDOWS_GUI = 2
RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24
WIN_CERT_REVISION_2_0 = 0x200
WIN_CERT_TYPE_PKCS_SIGNED_DATA = 2

_IMPORT_DIRECTORY = 1
_RESOURCE_DIRECTORY = 2
_CERTIFICATE_DIRECTORY = 4
_DELAY_IMPORT_DIRECTORY = 13
_HIGH_BIT = 0x80000000


class PeFormatError(Exception):
    pass


class Section:
    def __init__(self, name, virtual_size, virtual_address, raw_size, raw_offset):
        self.name = name
        self.virtual_size = virtual_size
        self.virtual_address = virtual_address
        self.raw_size = raw_size
        self.raw_offset = raw_offset

    def holds_offset(self, offset, length):
        """Whether `length` bytes at file offset `offset` lie in this section's loaded data."""
        loaded = min(self.raw_size, self.virtual_size)
        return self.raw_offset <= offset and offset + length <= self.raw_offset + loaded


class PeImage:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise PeFormatError("no MZ header")
        pe_offset = self._u32(0x3C)
        if data[pe_offset:pe_offset + 4] != b"PE\0\0":
            raise PeFormatError("no PE signature")
        coff = pe_offset + 4
        (self.machine, section_count, _, _, _, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, coff)
        optional = coff + 20
        self.optional_magic = self._u16(optional)
        if self.optional_magic == OPTIONAL_HEADER_PE32:
            directories_at = optional + 96
            self.image_base = self._u32(optional + 28)
        elif self.optional_magic == OPTIONAL_HEADER_PE32_PLUS:
            directories_at = optional + 112
            self.image_base = struct.unpack_from("<Q", data, optional + 24)[0]
        else:
            raise PeFormatError("unknown optional header 0x%x" % self.optional_magic)
        self.subsystem = self._u16(optional + 68)
        self.checksum_offset = optional + 64
        self.certificate_directory_offset = directories_at + 8 * _CERTIFICATE_DIRECTORY
        directory_count = self._u32(directories_at - 4)
        self.directories = [struct.unpack_from("<II", data, directories_at + 8 * i)
                            for i in range(directory_count)]
        self.sections = []
        for i in range(section_count):
            at = optional + optional_size + 40 * i
            name = data[at:at + 8].rstrip(b"\0").decode("ascii", errors="replace")
            virtual_size, virtual_address, raw_size, raw_offset = struct.unpack_from(
                "<IIII", data, at + 8)
            self.sections.append(
                Section(name, virtual_size, virtual_address, raw_size, raw_offset))

    def code_range(self):
        """The addresses of the loaded .text section, at the image's preferred base."""
        text = next(section for section in self.sections if section.name == ".text")
        start = self.image_base + text.virtual_address
        return start, start + text.virtual_size

    def _u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def _u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def _offset(self, rva):
        for section in self.sections:
            if section.virtual_address <= rva < section.virtual_address + section.raw_size:
                return rva - section.virtual_address + section.raw_offset
        raise PeFormatError("address 0x%x lies in no section's data" % rva)

    def _text_at(self, rva):
        start = self._offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def _directory(self, index):
        """(rva, size) of a data directory, or None when the image has none there."""
        if index >= len(self.directories) or self.directories[index][0] == 0:
            return None
        return self.directories[index]

    def section_of(self, offset, length):
        """The section whose loaded data hold the bytes at this file offset, or None."""
        return next((s for s in self.sections if s.holds_offset(offset, length)), None)

    def imports(self):
        """{DLL name: [function names, "#n" for one imported by ordinal]}, delay-loaded
        DLLs included."""
        thunk_size = 4 if self.optional_magic == OPTIONAL_HEADER_PE32 else 8
        ordinal_flag = 1 << (8 * thunk_size - 1)
        result = {}
        # Per table: its directory, its record size, and which field of a record holds the
        # DLL's name, its lookup table and the address table (which serves when the lookup
        # table is absent).
        tables = [(_IMPORT_DIRECTORY, 20, 3, 0, 4), (_DELAY_IMPORT_DIRECTORY, 32, 1, 4, 3)]
        for directory, record_size, name_field, lookup_field, address_field in tables:
            found = self._directory(directory)
            if not found:
                continue
            at = self._offset(found[0])
            while True:
                fields = struct.unpack_from("<%dI" % (record_size // 4), self.data, at)
                if not any(fields):
                    break
                functions = result.setdefault(self._text_at(fields[name_field]), [])
                entry = self._offset(fields[lookup_field] or fields[address_field])
                while True:
                    value = int.from_bytes(self.data[entry:entry + thunk_size], "little")
                    if value == 0:
                        break
                    if value & ordinal_flag:
                        functions.append("#%d" % (value & 0xFFFF))
                    else:
                        functions.append(self._text_at(value + 2))  # after the hint
                    entry += thunk_size
                at += record_size
        return result

    def resources(self):
        """{(type, name): data} for every resource, languages merged (the last one wins).
        Types and names are numbers or upper-case texts, as the system compares them."""
        found = self._directory(_RESOURCE_DIRECTORY)
        if not found:
            return {}
        base = self._offset(found[0])
        result = {}
        for type_key, type_table in self._resource_entries(base, 0):
            for name_key, name_table in self._resource_entries(base, type_table):
                for _, data_entry in self._resource_entries(base, name_table):
                    rva, size = struct.unpack_from("<II", self.data, base + data_entry)
                    start = self._offset(rva)
                    result[(type_key, name_key)] = self.data[start:start + size]
        return result

    def icon_group(self, name):
        """The icon group `name` as an icon file has it: its header, and for each image the
        first 12 bytes of its directory entry and its bytes; None when there is no such group."""
        resources = self.resources()
        group = resources.get((RT_GROUP_ICON, name))
        if group is None:
            return None
        count = struct.unpack_from("<H", group, 4)[0]
        images = []
        for i in range(count):
            entry = group[6 + 14 * i:6 + 14 * (i + 1)]
            number = struct.unpack_from("<H", entry, 12)[0]
            images.append((entry[:12], resources.get((RT_ICON, number))))
        return group[:6], images

    def version_information(self):
        """The version resource number 1, or None."""
        data = self.resources().get((RT_VERSION, 1))
        return None if data is None else VersionInformation(data)

    def certificate_table(self):
        """(file offset, size) of the certificate table, which holds the signatures, or None.
        Its address is a file offset, not an address in the image."""
        return self._directory(_CERTIFICATE_DIRECTORY)

    def _resource_entries(self, base, table):
        """(key, target) for each entry of the resource table at `table`; offsets count from
        the resource data's start at `base`."""
        header = base + table
        named, numbered = struct.unpack_from("<HH", self.data, header + 12)
        for i in range(named + numbered):
            key, target = struct.unpack_from("<II", self.data, header + 16 + 8 * i)
            if key & _HIGH_BIT:
                name_at = base + (key & ~_HIGH_BIT)
                length = self._u16(name_at)
                key = self.data[name_at + 2:name_at + 2 + 2 * length].decode("utf-16-le").upper()
            yield key, target & ~_HIGH_BIT


def icon_file(data):
    """The bytes of an .ico file as an icon group has them: its header, and for each image the
    first 12 bytes of its directory entry (the last 4 are the image's offset) and its bytes."""
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for i in range(count):
        entry = data[6 + 16 * i:6 + 16 * (i + 1)]
        size, offset = struct.unpack_from("<II", entry, 8)
        images.append((entry[:12], data[offset:offset + size]))
    return data[:6], images


def _aligned(offset):
    return (offset + 3) & ~3


def _version_nodes(data, at, end):
    """(key, value, children) of each node of version information from `at` to `end`; a text
    value's length counts characters, any other's bytes."""
    nodes = []
    while at < end:
        length, value_length, is_text = struct.unpack_from("<HHH", data, at)
        key_end = at + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[at + 6:key_end].decode("utf-16-le")
        value_at = _aligned(key_end + 2)
        value = data[value_at:value_at + (2 * value_length if is_text else value_length)]
        children = _version_nodes(data, _aligned(value_at + len(value)), at + length)
        nodes.append((key, value, children))
        at = _aligned(at + length)
    return nodes


class VersionInformation:
    """A version resource: the fixed file and product versions, as four numbers each, the texts
    of each language and code page ({"040904B0": {"ProductName": ...}}) and the translations
    ([(language, code page)])."""

    FIXED_SIGNATURE = 0xFEEF04BD

    def __init__(self, data):
        [(key, fixed, children)] = _version_nodes(data, 0, len(data))
        if key != "VS_VERSION_INFO":
            raise PeFormatError("version information named %r" % key)
        signature, _, file_high, file_low, product_high, product_low = struct.unpack_from(
            "<6I", fixed)
        if signature != self.FIXED_SIGNATURE:
            raise PeFormatError("fixed version information signed 0x%x" % signature)
        self.file_version = (file_high >> 16, file_high & 0xFFFF, file_low >> 16, file_low & 0xFFFF)
        self.product_version = (product_high >> 16, product_high & 0xFFFF, product_low >> 16,
                                product_low & 0xFFFF)
        self.texts = {}
        self.translations = []
        for block, _, entries in children:
            if block == "StringFileInfo":
                for table, _, strings in entries:
                    self.texts[table] = {name: value.decode("utf-16-le").rstrip("\0")
                                         for name, value, _ in strings}
            elif block == "VarFileInfo":
                for _, value, _ in entries:
                    words = struct.unpack("<%dH" % (len(value) // 2), value)
                    self.translations += list(zip(words[::2], words[1::2]))
