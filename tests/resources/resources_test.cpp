// The resources of the built executable, read back from the file itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/driver/setup_resources.h"
#include "resources/dialog_ids.h"

namespace {

// Numbers that a dialog template may hold in place of a class name, standing for the system's
// predefined window classes.
constexpr uint16_t button_class = 0x80, edit_class = 0x81, static_class = 0x82, combobox_class = 0x85;

// Returns a copy of the resource, or an empty vector when the module did not load or holds no such
// resource, so callers check for emptiness before parsing.
std::vector<BYTE> resource_bytes(const wchar_t* name, const wchar_t* type)
{
    HMODULE module = setup_resources();
    HRSRC found = module ? FindResourceW(module, name, type) : nullptr;
    if (!found)
        return {};
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return std::vector<BYTE>(data, data + SizeofResource(module, found));
}

// Reads a classic (DIALOG, not DIALOGEX) template field by field.
class TemplateReader {
public:
    // Only a reference is kept, so the vector must outlive the reader; a temporary would be gone
    // after the constructor call.
    explicit TemplateReader(const std::vector<BYTE>& bytes) : bytes_(bytes) {}
    // Past the end this gives 0 but still moves the position on. The zero ends the loop in text()
    // on a template cut short, and the overrun then shows in the size check at the end of
    // parse_dialog.
    uint16_t word()
    {
        uint16_t value = 0;
        if (at_ + 2 <= bytes_.size())
            std::memcpy(&value, &bytes_[at_], 2);
        at_ += 2;
        return value;
    }
    uint32_t dword() { return word() | uint32_t(word()) << 16; }
    // Reads UTF-16 units up to the terminating zero and consumes that zero too, so the position is
    // then at the next field. An empty text takes two bytes.
    std::wstring text()
    {
        std::wstring value;
        while (uint16_t unit = word())
            value.push_back(wchar_t(unit));
        return value;
    }
    // A class or title field: an ordinal (0xFFFF, n) or a text.
    std::wstring name_or_ordinal(uint16_t* ordinal)
    {
        *ordinal = 0;
        // Looked at without being consumed: if the word is not the 0xFFFF mark, it is already the
        // first character of the text, or its terminating zero.
        if (peek() == 0xFFFF) {
            word();
            *ordinal = word();
            return {};
        }
        return text();
    }
    // Rounds the position up to a multiple of 4, counted from the start of the template: 62
    // becomes 65 & ~3 = 64, and 64 stays 64.
    void align() { at_ = (at_ + 3) & ~size_t(3); }
    size_t offset() const { return at_; }

private:
    uint16_t peek() const
    {
        uint16_t value = 0;
        if (at_ + 2 <= bytes_.size())
            std::memcpy(&value, &bytes_[at_], 2);
        return value;
    }
    const std::vector<BYTE>& bytes_;
    size_t at_ = 0;
};

struct Control {
    // Read as an unsigned word, so a label declared with id -1 appears as 0xFFFF.
    int id;
    uint16_t class_ordinal;
    DWORD style; // beyond WS_CHILD | WS_VISIBLE
    short x, y, cx, cy;
    std::wstring text;
};

struct Dialog {
    DWORD style = 0, ex_style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring title, typeface;
    uint16_t point_size = 0;
    // Where the point size was found, in bytes from the start of the template. It depends on the
    // title, each character of which takes two bytes.
    size_t point_size_offset = 0;
    std::vector<Control> controls;
};

// Walks the template once from start to end. Each read begins where the last one stopped, so the
// order of the statements is the layout of the format and must not change. The checks are EXPECT
// because a function that returns a value cannot use ASSERT.
Dialog parse_dialog(const std::vector<BYTE>& bytes)
{
    TemplateReader in(bytes);
    Dialog d;
    d.style = in.dword();
    d.ex_style = in.dword();
    const uint16_t count = in.word();
    // The commas keep these reads in order from left to right, and the casts make the unsigned
    // words signed coordinates.
    d.x = short(in.word()), d.y = short(in.word()), d.cx = short(in.word()), d.cy = short(in.word());
    // A zero word means that the field is absent. Any other value would begin an ordinal or a
    // name, which is not parsed here, and the fields after it would be misread.
    EXPECT_EQ(in.word(), 0) << "no menu";
    EXPECT_EQ(in.word(), 0) << "the standard dialog class";
    d.title = in.text();
    d.point_size_offset = in.offset();
    // The point size and typeface are there only when the style has DS_SETFONT, 0x40. Both styles
    // expected below, 0x10CA08C4 and 0x90C008C4, contain it.
    d.point_size = in.word();
    d.typeface = in.text();
    for (uint16_t i = 0; i < count; ++i) {
        // Each control starts on a 4-byte boundary, while the texts before it can end on any even
        // offset.
        in.align();
        Control c{};
        const DWORD style = in.dword();
        EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), DWORD(WS_CHILD | WS_VISIBLE)) << "control " << i;
        // The two bits just checked are dropped, so the expected tables list only what differs
        // between controls.
        c.style = style & ~DWORD(WS_CHILD | WS_VISIBLE);
        EXPECT_EQ(in.dword(), 0u) << "no extended style, control " << i;
        c.x = short(in.word()), c.y = short(in.word()), c.cx = short(in.word()), c.cy = short(in.word());
        c.id = in.word();
        // The returned name is not used: a class given by name leaves the ordinal 0, which matches
        // none of the expected classes.
        in.name_or_ordinal(&c.class_ordinal);
        uint16_t title_ordinal = 0;
        c.text = in.name_or_ordinal(&title_ordinal);
        EXPECT_EQ(title_ordinal, 0) << "control " << i;
        EXPECT_EQ(in.word(), 0) << "no creation data, control " << i;
        d.controls.push_back(c);
    }
    // Catches bytes left over as well as reads past the end, since the position goes on growing
    // there.
    EXPECT_EQ(in.offset(), bytes.size()) << "nothing after the last control";
    return d;
}

// Lets EXPECT_EQ compare whole vectors of controls, which makes their order in the template part
// of the check.
bool operator==(const Control& a, const Control& b)
{
    return a.id == b.id && a.class_ordinal == b.class_ordinal && a.style == b.style && a.x == b.x && a.y == b.y &&
           a.cx == b.cx && a.cy == b.cy && a.text == b.text;
}

// googletest finds this by the argument's type and uses it in failure messages; without it a
// control would be printed as raw bytes. The stream is set back to decimal after the style, so the
// coordinates stay readable.
void PrintTo(const Control& c, std::ostream* out)
{
    *out << "{id " << c.id << ", class " << c.class_ordinal << ", style 0x" << std::hex << c.style << std::dec << ", "
         << c.x << "," << c.y << "," << c.cx << "," << c.cy << ", " << testing::PrintToString(c.text) << "}";
}

// The password macros must be plain string literals without a prefix: beside L"" literals they
// join into a wide text here, while the layout test also uses them as narrow strings.
const std::wstring password_note =
    L"UWAGA:\nDomyślne hasło dla SYSDBA: " VELKARIS_SYSDBA_PASSWORD_TEXT L"\nDomyślne hasło dla ADMINISTRATOR: " VELKARIS_ADMINISTRATOR_PASSWORD_TEXT;

TEST(Resources, InstallerDialogTemplateLayout)
{
    const std::vector<BYTE> bytes = resource_bytes(L"INSTALL_DLG", RT_DIALOG);
    ASSERT_FALSE(bytes.empty());
    const Dialog d = parse_dialog(bytes);

    EXPECT_EQ(d.style, 0x10CA08C4u);
    EXPECT_EQ(d.ex_style, 0u);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.cx, 379);
    EXPECT_EQ(d.cy, 338);
    EXPECT_EQ(d.title, L"Instalator programu");
    // The fixed fields take 4 + 4 + 2 + 8 + 2 + 2 = 22 bytes, and the title of 19 characters with
    // its zero takes 20 * 2 = 40, which gives 62.
    EXPECT_EQ(d.point_size_offset, 62u);
    EXPECT_EQ(d.point_size, 8);
    EXPECT_EQ(d.typeface, L"Microsoft Sans Serif");

    const DWORD tab = WS_TABSTOP, border = WS_BORDER;
    // Listed in template order, which is also the order in which the Tab key visits the controls.
    // The labels share the id 0xFFFF, so they are told apart by place and text only.
    const std::vector<Control> expected = {
        {IDC_BANNER, static_class, SS_BLACKFRAME, 9, 4, 360, 24, L""},
        {0xFFFF, static_class, SS_LEFT, 9, 36, 67, 8, L"Katalog programu:"},
        {IDC_INSTALL_DIR, edit_class, border | tab | ES_AUTOHSCROLL | ES_UPPERCASE, 80, 34, 256, 12, L""},
        {0xFFFF, static_class, SS_LEFT, 9, 55, 60, 8, L"Rodzaj instalacji:"},
        {IDC_INSTALL_TYPE, combobox_class, CBS_DROPDOWNLIST | WS_VSCROLL | tab, 80, 54, 290, 54, L""},
        {IDC_SERVER_NAME_LABEL, static_class, SS_LEFT, 9, 74, 71, 8, L"Nazwa serwera (*):"},
        {IDC_SERVER_NAME, edit_class, border | tab | ES_AUTOHSCROLL, 9, 84, 167, 12, L""},
        {IDC_SERVER_DIR_LABEL, static_class, SS_LEFT, 187, 74, 93, 8, L"Katalog na serwerze (*):"},
        {IDC_SERVER_DIR, edit_class, border | tab | ES_AUTOHSCROLL, 187, 84, 181, 12, L""},
        {0xFFFF, static_class, SS_LEFT, 9, 105, 331, 8,
         L"Umowa Licencyjna (aby zainstalować i używać program trzeba je przeczytać i zaakceptować):"},
        {IDC_LICENCE_TEXT, edit_class,
         ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | border | tab, 9, 115,
         360, 140, L""},
        {IDC_LICENCE_ACCEPTED, button_class, BS_AUTOCHECKBOX | tab, 41, 261, 204, 12,
         L"Potwierdzam przeczytanie i Akceptuję Umowę Licencyjną"},
        {IDC_INSTALL_BUTTON, button_class, BS_PUSHBUTTON | BS_CENTER | tab, 252, 263, 54, 20, L"Instalacja"},
        {IDC_UNINSTALL_BUTTON, button_class, BS_PUSHBUTTON | BS_CENTER | tab, 314, 263, 54, 20, L"Deinstalacja"},
        {IDC_CLOSE_BUTTON, button_class, BS_PUSHBUTTON | BS_CENTER | tab, 314, 289, 54, 18, L"Zamknij"},
        {0xFFFF, static_class, SS_LEFT | SS_SUNKEN, 9, 278, 175, 30, password_note},
        {IDC_FOOTER, static_class, SS_BLACKFRAME, 9, 312, 360, 24, L""},
    };
    EXPECT_EQ(d.controls, expected);

    // The note in the dialog contains both passwords, and each character takes two bytes, so the
    // exact size of the template can be stated only for one known pair.
    if (std::string(VELKARIS_SYSDBA_PASSWORD_TEXT) == "pinecones" &&
        std::string(VELKARIS_ADMINISTRATOR_PASSWORD_TEXT) == "lotus") {
        EXPECT_EQ(bytes.size(), 1234u) << "with the default passwords";
    }
}

TEST(Resources, WaitMessageTemplate)
{
    const std::vector<BYTE> bytes = resource_bytes(L"MES_DLG", RT_DIALOG);
    ASSERT_FALSE(bytes.empty());
    const Dialog d = parse_dialog(bytes);
    EXPECT_EQ(d.style, 0x90C008C4u);
    EXPECT_EQ(d.cx, 196);
    EXPECT_EQ(d.cy, 70);
    EXPECT_EQ(d.title, L"");
    EXPECT_EQ(d.point_size, 8);
    EXPECT_EQ(d.typeface, L"Microsoft Sans Serif");
    const std::vector<Control> expected = {
        {IDC_WAIT_LINE, static_class, SS_CENTER, 14, 20, 168, 12, L""},
        {IDC_WAIT_SECOND_LINE, static_class, SS_CENTER, 14, 36, 168, 12, L""},
    };
    EXPECT_EQ(d.controls, expected);
}

TEST(Resources, IconIsOne32By32PictureIn16Colours)
{
    const std::vector<BYTE> group = resource_bytes(L"INSTALL_ICON", RT_GROUP_ICON);
    // An icon group is a 6-byte header followed by 14 bytes for each image, so the fields of the
    // single entry start at offset 6.
    ASSERT_EQ(group.size(), 6u + 14u) << "a directory of one image";
    EXPECT_EQ(group[0x6], 32); // width
    EXPECT_EQ(group[0x7], 32); // height
    EXPECT_EQ(group[0x8], 16); // colours
    EXPECT_EQ(group[0xC], 4);  // bits per pixel
    // The group only describes the picture; loading it shows that the image itself is there and
    // can be used. An icon loaded without LR_SHARED belongs to the caller and has to be destroyed.
    HICON icon =
        static_cast<HICON>(LoadImageW(setup_resources(), L"INSTALL_ICON", IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    DestroyIcon(icon);
}

TEST(Resources, VersionRecordSays386)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(VELKARIS_SETUP_EXE, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(VELKARIS_SETUP_EXE, 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointer received leads into info, which must stay alive and unchanged while the fields
    // are read.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first, so MAKELONG(8, 3) is 0x00030008, major 3 and minor 8. In
    // the lower half, 6u << 16 is 6 followed by 0, so the whole version is 3.8.6.0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(8, 3));
    EXPECT_EQ(fixed->dwFileVersionLS, 6u << 16);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(8, 3));
    EXPECT_EQ(fixed->dwProductVersionLS, 6u << 16);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));

    wchar_t* text = nullptr;
    // The block name joins language and code page in hexadecimal: 0x0415 is Polish and 0x04B0 is
    // 1200, Unicode. The text has to be found under exactly this pair.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\041504B0\\ProductVersion",
                               reinterpret_cast<void**>(&text), &length));
    EXPECT_STREQ(text, L"3.8.6");
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\041504B0\\ProductName",
                               reinterpret_cast<void**>(&text), &length));
    EXPECT_STREQ(text, L"Velkaris - Zodov a Zaded");
}

TEST(Resources, ManifestBindsCommonControls6AndAsksForNoElevation)
{
    // Windows reads the manifest of an executable from resource id 1. If it were absent, the bytes
    // would be empty and the search for the common controls would fail.
    const std::vector<BYTE> bytes = resource_bytes(MAKEINTRESOURCEW(1), RT_MANIFEST);
    const std::string manifest(bytes.begin(), bytes.end());
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos)
        << manifest;
    // The element must be missing altogether: even one that asks for no more than the caller's own
    // rights would fail here.
    EXPECT_EQ(manifest.find("requestedExecutionLevel"), std::string::npos);
}

} // namespace
