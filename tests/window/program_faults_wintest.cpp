// Program files cut short or pointing past their end (a half-copied program)
// are not handed to the system's icon extraction: the icon shows the plate
// without a picture, paint after paint, and nothing leaks.
#include <gtest/gtest.h>
#include <windows.h>

#include <psapi.h>

#include <cstddef>
#include <cstdio>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "support/plugin_fixture.h"
#include "support/render_support.h"

namespace {

constexpr uint32_t kPicture = 0xFFE01010u;
constexpr uint32_t kPlate = 0xFF204060u;

std::vector<unsigned char> ReadBytes(const std::string& path) {
    const std::string text = ReadTextFile(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Where the resources of a whole program lie: the file offset of the resource
// entry of its data directories, and the raw data of the section holding them.
struct ResourceLayout {
    std::size_t directoryEntry = 0;
    std::size_t dataStart = 0;
    std::size_t dataBytes = 0;
};

ResourceLayout FindResources(const std::vector<unsigned char>& image) {
    ResourceLayout layout;
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, image.data(), sizeof dos);
    IMAGE_NT_HEADERS32 headers;
    std::memcpy(&headers, image.data() + dos.e_lfanew, sizeof headers);
    layout.directoryEntry = static_cast<std::size_t>(dos.e_lfanew) +
                            offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                            offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory) +
                            IMAGE_DIRECTORY_ENTRY_RESOURCE * sizeof(IMAGE_DATA_DIRECTORY);
    const uint32_t address = headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress;
    const std::size_t table = static_cast<std::size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                              headers.FileHeader.SizeOfOptionalHeader;
    for (unsigned i = 0; i < headers.FileHeader.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section;
        std::memcpy(&section, image.data() + table + i * sizeof section, sizeof section);
        if (address >= section.VirtualAddress && address < section.VirtualAddress + section.SizeOfRawData) {
            layout.dataStart = section.PointerToRawData;
            layout.dataBytes = section.SizeOfRawData;
        }
    }
    return layout;
}

SIZE_T PagefileUsage() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

class ProgramFaultTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle("toolbar.button: Flat Solid\ntoolbar.button.color: #204060\n"
                   "bevelWidth: 1\nborderWidth: 1\n");
        ASSERT_EQ(Start(), 0);
        whole = folder.File("whole.exe");
        ASSERT_TRUE(WriteProgramWithIcon(whole, {OpaqueIcon(32, kPicture)}));
        image = ReadBytes(whole);
        ASSERT_GT(image.size(), 64u * 1024u);
        layout = FindResources(image);
        ASSERT_GT(layout.dataBytes, 0u);
    }

    // The entry of an icon whose picture comes from the file, by one of the
    // three ways a program's icon is extracted.
    static std::unique_ptr<IconEntry> EntryFor(const std::string& path, int way) {
        auto entry = std::make_unique<IconEntry>();
        entry->size = 32;
        entry->saturation = 255;
        switch (way) {
            case 0: CopyText(entry->cmd, path.c_str()); break;  // a program's first icon
            case 1:                                             // a picture file of any other ending
                CopyText(entry->cmd, "@Quillet About");
                CopyText(entry->ico, path.c_str());
                break;
            default: CopyText(entry->cmd, path.c_str()); break;  // the associated icon
        }
        return entry;
    }

    static uint32_t Centre(const IconEntry& entry, PictureRoute* route = nullptr) {
        return RenderEntry(entry, route).At(18, 18);
    }

    std::string whole;
    std::vector<unsigned char> image;
    ResourceLayout layout;
};

struct Broken {
    const char* name;
    std::function<void(std::vector<unsigned char>&, const ResourceLayout&)> apply;
};

const Broken kBroken[] = {
    {"cut at 1 KB", [](std::vector<unsigned char>& b, const ResourceLayout&) { b.resize(1024); }},
    {"cut at 4 KB", [](std::vector<unsigned char>& b, const ResourceLayout&) { b.resize(4096); }},
    {"cut at 64 KB", [](std::vector<unsigned char>& b, const ResourceLayout&) { b.resize(65536); }},
    {"cut inside its resources",
     [](std::vector<unsigned char>& b, const ResourceLayout& l) { b.resize(l.dataStart + l.dataBytes / 2); }},
    {"resource pointer beyond the end",
     [](std::vector<unsigned char>& b, const ResourceLayout& l) {
         const uint32_t beyond = 0x7FFF0000u;
         std::memcpy(&b[l.directoryEntry], &beyond, sizeof beyond);
     }},
};

// A broken program is never handed to the icon extraction. As the command it
// shows the system's stock icon, never its own; as the picture the user set
// (the DLL) it leaves the plate empty, as a picture that cannot be read does.
TEST_F(ProgramFaultTest, BrokenProgramsShowAStockIconAndTheWholeOneItsOwn) {
    const char* const names[] = {"program.exe", "program.dll", "program.dat"};
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(names[way]);
        const std::string path = folder.File(names[way]);
        ASSERT_TRUE(CopyFileA(whole.c_str(), path.c_str(), FALSE));
        if (way < 2) {  // the associated icon of a whole program is the system's choice
            PictureRoute route = PictureRoute::kNone;
            const uint32_t centre = Centre(*EntryFor(path, way), &route);
            EXPECT_PRED3(ColorMatch, centre, kPicture, 8) << ArgbText(centre);
        }
        for (const Broken& broken : kBroken) {
            SCOPED_TRACE(broken.name);
            std::vector<unsigned char> bytes = image;
            broken.apply(bytes, layout);
            WriteBinaryFile(path, bytes);
            PictureRoute route = PictureRoute::kArgbView;
            const uint32_t centre = Centre(*EntryFor(path, way), &route);
            const bool setAsPicture = way == 1;
            EXPECT_EQ(route == PictureRoute::kNone, setAsPicture);
            EXPECT_FALSE(ColorMatch(centre, kPicture, 8)) << ArgbText(centre);
            if (setAsPicture) { EXPECT_PRED3(ColorMatch, centre, kPlate, 8) << ArgbText(centre); }
        }
    }
}

TEST_F(ProgramFaultTest, TwoThousandPaintsOfEachBrokenProgramLeakNothing) {
    constexpr int kPaints = 2000;
    const std::string path = folder.File("broken.exe");
    const auto entry = EntryFor(path, 0);
    // First-use allocations, and under Wine's heap checking the list of
    // delayed frees, fill up before anything is measured.
    WriteBinaryFile(path, std::vector<unsigned char>(image.begin(), image.begin() + 1024));
    for (int i = 0; i < 1500; ++i) RenderEntry(*entry);
    for (const Broken& broken : kBroken) {
        SCOPED_TRACE(broken.name);
        std::vector<unsigned char> bytes = image;
        broken.apply(bytes, layout);
        WriteBinaryFile(path, bytes);
        for (int i = 0; i < 20; ++i) RenderEntry(*entry);
        const SIZE_T before = PagefileUsage();
        for (int i = 0; i < kPaints; ++i) RenderEntry(*entry);
        const SIZE_T after = PagefileUsage();
        const double growth = static_cast<double>(after) - static_cast<double>(before);
        std::printf("%s: %.0f bytes of growth over %d paints\n", broken.name, growth, kPaints);
        // A leak of the size a faulting extraction leaves (kilobytes a paint)
        // shows as megabytes; the allocator's own slack stays far below.
        EXPECT_LT(growth, 1024.0 * 1024.0);
    }
}

}  // namespace
