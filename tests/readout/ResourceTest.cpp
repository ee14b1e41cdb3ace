// Template 102 as data, and icon 128 from the resources.

#include "res/Icon128.h"
#include "res/Template102.h"
#include "res/resource.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const DlgItem* FindItem(int id) {
    const DlgTemplate& t = VfoControlTemplate();
    for (std::size_t i = 0; i < t.count; ++i)
        if (t.items[i].id == id) return &t.items[i];
    return nullptr;
}

bool HasCaption(const DlgItem& item) {
    return item.caption && *item.caption;
}

TEST(Template102, Window) {
    const DlgTemplate& t = VfoControlTemplate();
    EXPECT_EQ(t.id, IDD_VFOCONTROL_DIALOG);
    EXPECT_STREQ(t.title, "QUERLIN  DDS-VFO Configuration & Control");
    EXPECT_STREQ(t.fontFace, "MS Sans Serif");
    EXPECT_EQ(t.fontPointSize, 8);
    EXPECT_EQ(t.cx, 522);
    EXPECT_EQ(t.cy, 318);
    EXPECT_EQ(t.count, 129u);  // every control of the .rc, statics included
}

TEST(Template102, ExitThenCancelLeadTheOrder) {
    const DlgTemplate& t = VfoControlTemplate();
    ASSERT_GE(t.count, 2u);
    EXPECT_EQ(t.items[0].id, IDOK);
    EXPECT_STREQ(t.items[0].caption, "Exit");
    EXPECT_EQ(t.items[1].id, IDCANCEL);
    EXPECT_STREQ(t.items[1].caption, "Cancel");
}

TEST(Template102, EveryControlIdOnceAndNoOther) {
    // clang-format off
    std::set<int> expected = {IDOK, IDCANCEL, IDC_SLIDER, IDC_FREQUENCY, IDC_FREQUENCY_OK, IDC_SCAN_SELECTION,
                              IDC_SPEED, IDC_MIN_FREQ, IDC_MAX_FREQ, IDC_SEND_MIN, IDC_SEND_MAX, IDC_PTT_GND,
                              IDC_SEND_CONFIG, IDC_MODE_DDS_TRX, IDC_MODE_TWO_VFO, IDC_MODE_TRX_SPLIT,
                              IDC_CLOCK_TRIM, IDC_SEND_CLOCK_TRIM, IDC_BAND, IDC_BAND_DOWN, IDC_BAND_UP,
                              IDC_STORE_FILE, IDC_READ_FILE, IDC_READ_VFO, IDC_VFO_INVERS, IDC_CALCULATE,
                              IDC_VFO_7MHZ};
    for (int id = IDC_STEP_1KHZ; id <= IDC_COM4; ++id) expected.insert(id);  // 1003 .. 1011
    for (int n = 0; n < 10; ++n) expected.insert({IDC_FIXED_FREQU1 + n, IDC_SCAN1 + n, IDC_RECALL1 + n});
    for (int id : {IDC_WRITE_A, IDC_CORR_A, IDC_SUB_A, IDC_WRITE_B, IDC_CORR_B, IDC_SUB_B, IDC_WRITE_C, IDC_CORR_C,
                   IDC_SUB_C, IDC_WRITE_D, IDC_CORR_D, IDC_SUB_D, IDC_WRITE_E, IDC_CORR_E, IDC_SUB_E, IDC_WRITE_F,
                   IDC_CORR_F, IDC_SUB_F, IDC_WRITE_G, IDC_CORR_G, IDC_SUB_G, IDC_WRITE_H, IDC_CORR_H, IDC_SUB_H,
                   IDC_WRITE_I, IDC_CORR_I, IDC_SUB_I, IDC_WRITE_J, IDC_CORR_J, IDC_SUB_J, IDC_WRITE_K, IDC_CORR_K,
                   IDC_SUB_K})
        expected.insert(id);
    // clang-format on
    ASSERT_EQ(expected.size(), 99u);

    const DlgTemplate& t = VfoControlTemplate();
    std::multiset<int> seen;
    int unaddressed = 0;
    for (std::size_t i = 0; i < t.count; ++i) {
        if (t.items[i].id == IDC_STATIC) {
            ++unaddressed;
            const DlgKind k = t.items[i].kind;
            EXPECT_TRUE(k == DlgKind::Static || k == DlgKind::GroupBox || k == DlgKind::Frame ||
                        k == DlgKind::Icon)
                << "item " << i;
        } else {
            seen.insert(t.items[i].id);
        }
    }
    EXPECT_EQ(std::set<int>(seen.begin(), seen.end()), expected);
    EXPECT_EQ(seen.size(), expected.size()) << "an ID appears twice";
    EXPECT_EQ(unaddressed, 30);
    EXPECT_EQ(FindItem(IDC_CONFIRM_FREQUENCY), nullptr);  // a command, no control
}

TEST(Template102, RadioGroupsInTemplateOrder) {
    const DlgTemplate& t = VfoControlTemplate();
    std::vector<std::vector<int>> groups;
    bool lastWasRadio = false;
    for (std::size_t i = 0; i < t.count; ++i) {
        const DlgItem& item = t.items[i];
        if (item.kind != DlgKind::Radio) {
            EXPECT_EQ(item.style & DS_GROUP, 0u) << "DS_GROUP on non-radio " << item.id;
            lastWasRadio = false;
            continue;
        }
        if (item.style & DS_GROUP) {
            groups.emplace_back();
        } else {
            ASSERT_FALSE(groups.empty()) << "radio " << item.id << " before any group";
            EXPECT_TRUE(lastWasRadio) << "radio " << item.id << " apart from its group";
        }
        groups.back().push_back(item.id);
        lastWasRadio = true;
    }
    const std::vector<std::vector<int>> expected = {
        {1007, 1003, 1004, 1005, 1006},
        {1008, 1009, 1010, 1011},
        {1047, 1048, 1049, 1050, 1051, 1052, 1053, 1054, 1055, 1056},
        {1116, 1117, 1118},
    };
    std::vector<std::vector<int>> sorted = groups;  // the groups' own order is free
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::vector<int>> expectedSorted = expected;
    std::sort(expectedSorted.begin(), expectedSorted.end());
    EXPECT_EQ(sorted, expectedSorted);
}

TEST(Template102, TabStopsAndStyles) {
    const DlgTemplate& t = VfoControlTemplate();
    for (std::size_t i = 0; i < t.count; ++i) {
        const DlgItem& item = t.items[i];
        const bool interactive = item.kind == DlgKind::PushButton || item.kind == DlgKind::Edit ||
                                 item.kind == DlgKind::CheckBox || item.kind == DlgKind::PushLikeCheck;
        const bool tabStop = (item.style & DS_TABSTOP) != 0;
        EXPECT_EQ(tabStop, interactive && item.id != IDC_FREQUENCY) << "item " << i << " id " << item.id;
    }
    EXPECT_EQ(FindItem(IDC_SLIDER)->kind, DlgKind::Trackbar);
    EXPECT_EQ(FindItem(IDC_SLIDER)->style, unsigned{DS_SUNKEN | DS_SELRANGE});
    EXPECT_EQ(FindItem(IDC_BAND)->style, unsigned{DS_TABSTOP | DS_STATICEDGE});
    EXPECT_EQ(FindItem(IDC_SCAN_SELECTION)->kind, DlgKind::PushLikeCheck);

    int frames = 0, icons = 0;
    for (std::size_t i = 0; i < t.count; ++i) {
        const DlgItem& item = t.items[i];
        if (item.kind == DlgKind::Frame) {
            ++frames;
            EXPECT_EQ(QRect(item.x, item.y, item.cx, item.cy), QRect(13, 4, 223, 34));
            EXPECT_EQ(item.style, unsigned{DS_STATICEDGE});
            EXPECT_STREQ(item.description, "Frequency read-out");
        }
        if (item.kind == DlgKind::Icon) {
            ++icons;
            EXPECT_EQ(QRect(item.x, item.y, item.cx, item.cy), QRect(15, 295, 18, 20));
        }
    }
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(icons, 1);
}

TEST(Template102, GroupBoxesLieBehindWhatTheyFrame) {
    const DlgTemplate& t = VfoControlTemplate();
    for (std::size_t g = 0; g < t.count; ++g) {
        if (t.items[g].kind != DlgKind::GroupBox) continue;
        const QRect box(t.items[g].x, t.items[g].y, t.items[g].cx, t.items[g].cy);
        int framed = 0;
        for (std::size_t i = 0; i < t.count; ++i) {
            const QRect r(t.items[i].x, t.items[i].y, t.items[i].cx, t.items[i].cy);
            if (i == g || !box.contains(r)) continue;
            ++framed;
            EXPECT_GT(i, g) << "item " << i << " (id " << t.items[i].id << ") comes before its group box \""
                            << t.items[g].caption << "\"";
        }
        EXPECT_GT(framed, 0) << t.items[g].caption;
    }
}

TEST(Template102, EveryUncaptionedControlIsDescribed) {
    const DlgTemplate& t = VfoControlTemplate();
    for (std::size_t i = 0; i < t.count; ++i) {
        const DlgItem& item = t.items[i];
        const bool needsDescription = item.kind == DlgKind::Edit || item.kind == DlgKind::Trackbar ||
                                      item.kind == DlgKind::Frame || item.kind == DlgKind::Icon ||
                                      !HasCaption(item);
        if (needsDescription) {
            ASSERT_NE(item.description, nullptr) << "item " << i << " id " << item.id;
            EXPECT_GT(std::strlen(item.description), 3u) << "item " << i;
        }
    }
    EXPECT_STREQ(FindItem(IDC_FREQUENCY)->description, "DDS frequency in Hz");
    EXPECT_STREQ(FindItem(IDC_FIXED_FREQU1 + 2)->description, "Fixed frequency 3 in Hz");
    EXPECT_STREQ(FindItem(IDC_CORR_C)->description, "Correction value band C in Hz");
    EXPECT_STREQ(FindItem(IDC_SUB_C)->description, "Subtract correction, band C");
    EXPECT_STREQ(FindItem(IDC_RECALL1 + 3)->description, "Recall fixed frequency 4");
    EXPECT_STREQ(FindItem(IDC_SCAN1 + 3)->description, "Scan fixed frequency 4");
    EXPECT_STREQ(FindItem(IDC_SLIDER)->description, "Tuning slider");
}

TEST(Template102, CaptionsKeepTheirOddBlanks) {
    const DlgTemplate& t = VfoControlTemplate();
    std::set<std::string> captions;
    for (std::size_t i = 0; i < t.count; ++i)
        if (HasCaption(t.items[i])) captions.insert(t.items[i].caption);
    for (const char* c :
         {"Calculate Corr. Values ", "Correction-Value   \26140 000 000", "B: 80m-Band", "I:10m-Band A",
          "( Max / min for manual tuning )", "Speed (ms): 100 < 10 000",
          "TRUE FREQUENCY OF DDS ONLY SHOWN WHEN BAND = 0", "ENTRY / DISPLAY of DDS true frequency:"})
        EXPECT_EQ(captions.count(c), 1u) << '"' << c << '"';
    EXPECT_STREQ(FindItem(IDC_FREQUENCY_OK)->caption, "OK");
    EXPECT_STREQ(FindItem(IDC_MODE_TWO_VFO)->caption, "2 VFOs A/B Mode");
}

TEST(Icon128, ReadsFromMemory) {
    const QIcon icon{QPixmap(Icon128Xpm())};
    ASSERT_FALSE(icon.isNull());
    const QImage image(Icon128Xpm());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    EXPECT_LE(colours.size(), 16);  // one 32 x 32 image in 16 colours
    EXPECT_GT(colours.size(), 2);
}

}  // namespace
