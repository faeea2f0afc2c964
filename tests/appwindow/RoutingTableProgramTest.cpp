// The main window's routing against its table, typed here row by row from
// the routing the program must have (not read from the router): each row's
// notification type, control name and how the name is matched. Rows whose
// targets land with later work are listed as pending, exactly, so a row
// that lands or goes missing fails this test until the list says so.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/AppProgram.h"
#include "protocol/CommandSet.h"
#include "support/TempDir.h"
#include "support/TraceReader.h"

namespace kx520 {
namespace {

using test::App;
using test::Ui;
using test::WaitFor;

enum Match { kName, kExact, kPrefix };

struct Row {
    const char* type;
    const char* name;
    Match match;
};

const std::vector<Row> kTable = {
    {"click", "closebtn", kName},
    {"click", "nodevice_ok_btn", kName},
    {"click", "control_light_status", kName},
    {"click", "minbtn", kName},
    {"click", "maxbtn", kName},
    {"click", "restorebtn", kName},
    {"click", "skinbtn", kName},
    {"click", "setbtn", kName},
    {"click", "key_", kPrefix},
    {"click", "color_option_", kPrefix},
    {"click", "audiocolor_option_", kPrefix},
    {"click", "windowdeviceset_", kPrefix},
    {"click", "DPI_color_option_", kPrefix},
    {"click", "default_btn", kName},
    {"click", "reset_repeat_btn", kName},
    {"click", "device_add_btn", kName},
    {"click", "device_sub_btn", kName},
    {"click", "device_copy_btn", kName},
    {"click", "device_export_btn", kName},
    {"click", "device_import_btn", kName},
    {"click", "device_reset_btn", kName},
    {"click", "device_profile_edit_save_btn", kName},
    {"click", "key_butt_keysave", kName},
    {"click", "key_butt_keydefalut", kName},
    {"click", "key_butt_keycancel", kName},
    {"click", "key_butt_prosave", kName},
    {"click", "macro_btn_starredio", kName},
    {"click", "macro_btn_stopredio", kName},
    {"click", "macro_btn_name_add", kName},
    {"click", "macro_btn_name_sub", kName},
    {"click", "macro_btn_name_edit", kName},
    {"click", "macro_btn_save", kName},
    {"click", "macro_btn_cancel", kName},
    {"click", "macro_btn_export", kName},
    {"click", "macro_btn_import", kName},
    {"click", "macro_btn_up", kName},
    {"click", "macro_btn_down", kName},
    {"click", "macro_btn_uptop", kName},
    {"click", "macro_btn_downbottom", kName},
    {"click", "macro_btn_delete", kName},
    {"click", "macro_btn_deleteall", kName},
    {"click", "shootdate_save_btn", kName},
    {"click", "shootdate_reset_btn", kName},
    {"click", "shootdate_import_btn", kName},
    {"click", "shootdate_export_btn", kName},
    {"click", "bullet_selected_prev", kName},
    {"click", "bullet_selected_next", kName},
    {"click", "custom_bright_color_btn", kName},
    {"click", "custom_off_color_btn", kName},
    {"click", "deng_same_mode", kName},
    {"click", "hs_EQ_btn_save", kName},
    {"click", "hs_EQ_btn_delete", kName},
    {"click", "profile_fun_spread_btn", kExact},
    {"click", "macro_inset_moveleftkey_btn", kExact},
    {"click", "macro_inset_moverightkey_btn", kExact},
    {"click", "macro_inset_moveupkey_btn", kExact},
    {"click", "macro_inset_movedownkey_btn", kExact},
    {"click", "device_select_prev", kName},
    {"click", "device_select_next", kName},
    {"click", "Close_bkColor_btn", kName},
    {"click", "music_setting_btn", kName},
    {"click", "logo_btn", kName},
    {"selectchanged", "DPI_enable_check_", kPrefix},
    {"selectchanged", "DPI_select_check_", kPrefix},
    {"selectchanged", "polling_rate_option_", kPrefix},
    {"selectchanged", "repeat_delay_check_", kPrefix},
    {"selectchanged", "mouse_device_seting_option_", kPrefix},
    {"selectchanged", "shoot_gun_op_", kPrefix},
    {"selectchanged", "bullet_op_", kPrefix},
    {"selectchanged", "magic_option_", kPrefix},
    {"selectchanged", "6533_eq_option_", kPrefix},
    {"selectchanged", "key_ComBox_check_", kPrefix},
    {"selectchanged", "pointer_precision_check", kName},
    {"selectchanged", "scrolls_page_check", kName},
    {"selectchanged", "winlockflag_option", kName},
    {"selectchanged", "wflag_option", kName},
    {"selectchanged", "6flag_option", kName},
    {"selectchanged", "device_select", kName},
    {"selectchanged", "deng_Op_tab", kName},
    {"selectchanged", "key_Op_tab", kName},
    {"selectchanged", "macro_Op_tab", kName},
    {"selectchanged", "system_Op_tab", kName},
    {"selectchanged", "cursor_Op_tab", kName},
    {"selectchanged", "6533_voice_Op_tab", kName},
    {"selectchanged", "magic_Op_tab", kName},
    {"selectchanged", "Virtual7.1_Op_tab", kName},
    {"selectchanged", "deng_FXL_check", kName},
    {"selectchanged", "deng_FXR_check", kName},
    {"selectchanged", "deng_7color_check", kName},
    {"selectchanged", "bullet_x_check", kName},
    {"selectchanged", "bullet_y_check", kName},
    {"selectchanged", "magic_enable_option", kName},
    {"selectchanged", "6533_MicIn_option", kName},
    {"selectchanged", "6533_MicMoniter_option", kName},
    {"selectchanged", "deng_7audiocolor_check", kName},
    {"selectchanged", "audio_BkColor_check", kName},
    {"selectchanged", "audio_FgColor_check", kName},
    {"valuechanged", "DPI_slider_", kPrefix},
    {"valuechanged", "6533_eq_hz_slider_", kPrefix},
    {"valuechanged", "pointer_speed_slider", kName},
    {"valuechanged", "scroll_speed_slider", kName},
    {"valuechanged", "double_click_slider", kName},
    {"valuechanged", "repeat_rate_slider", kName},
    {"valuechanged", "deng_light_slider", kName},
    {"valuechanged", "deng_speed_slider", kName},
    {"valuechanged", "6533_MicIn_slider", kName},
    {"valuechanged", "6533_MicMoniter_slider", kName},
    {"valuechanged", "R_light_slider", kName},
    {"valuechanged", "G_light_slider", kName},
    {"valuechanged", "B_light_slider", kName},
    {"movevaluechanged", "pelmo_DPI_slider_", kPrefix},
    {"movevaluechanged", "DPI_slider_", kPrefix},
    {"killfocus", "pelmo_DPI_edit_", kPrefix},
    {"killfocus", "DPI_edit_", kPrefix},
    {"killfocus", "deng_edit_R", kName},
    {"killfocus", "deng_edit_G", kName},
    {"killfocus", "deng_edit_B", kName},
    {"killfocus", "deng_audioedit_R", kName},
    {"killfocus", "deng_audioedit_G", kName},
    {"killfocus", "deng_audioedit_B", kName},
    {"killfocus", "keyset_keyboard_text_edit", kName},
    {"killfocus", "bullet_x_eidt", kName},
    {"killfocus", "bullet_y_eidt", kName},
    {"killfocus", "bullet_delay_eidt", kName},
    {"killfocus", "macro_delay", kName},
    {"killfocus", "keyset_mouseswing_num_edit", kName},
    {"killfocus", "keyset_mouseswing_delay_edit", kName},
    {"killfocus", "keyset_mouseswing_speed_edit", kName},
    {"killfocus", "keyset_mousewheel_num_edit", kName},
    {"killfocus", "keyset_mousewheel_delay_edit", kName},
    {"killfocus", "keyset_mousewheel_speed_edit", kName},
    {"killfocus", "keyset_mousefire_interval_edit", kName},
    {"killfocus", "keyset_mousefire_num_edit", kName},
    {"killfocus", "keyset_macro_cycle_edit", kName},
    {"itemselect", "device_profile_combo", kName},
    {"itemselect", "light_combo_modeSelect", kName},
    {"itemselect", "light_combo_custommodeSelect", kName},
    {"itemselect", "keyset_function_combo", kName},
    {"itemselect", "keyset_macro_over_combo", kName},
    {"itemselect", "macro_name_list", kName},
    {"itemselect", "custom_eq_name_combo", kName},
    {"itemselect", "light_combo_ZZCCmodeSelect", kName},
    {"itemselect", "light_combo_audiomodeSelect", kName},
    {"itemselect", "keyset_mousekey_combo", kName},
    {"itemselect", "keyset_mouseswing_combo", kName},
    {"itemselect", "keyset_mousewheel_combo", kName},
    {"itemselect", "keyset_mousedpi_combo", kName},
    {"itemselect", "keyset_media_combo", kName},
    {"itemselect", "keyset_system_combo", kName},
    {"itemselect", "keyset_macro_combo", kName},
    {"itemselect", "keyset_gunkey_combo", kName},
    {"itemselect", "keyset_combokey_combo", kName},
    {"colorchanged", "deng_Color_Pallet", kName},
    {"colorchanged", "deng_audioColor_Pallet", kName},
    {"click_select_end", "device_key_light", kName},
    {"click_select_end", "mouse_device_key_light", kName},
    {"windowsize", "root", kName},
};

// Not routed yet: their controls, or what they start, come later.
const std::set<std::string> kPending = {};

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

using Key = std::tuple<std::string, std::string, std::string>;

Key KeyOf(const std::string& type, const std::string& name, const std::string& match) {
    // Names are compared without their letter case unless a row is exact.
    return {type, match == "exact" ? name : Lower(name), match};
}

const char* MatchName(Match match) {
    return match == kExact ? "exact" : match == kPrefix ? "prefix" : "name";
}

TEST(RoutingTable, EveryRowIsRoutedWithItsTypeAndMatchSavePendingOnes) {
    App app("--simulate=keyboard,mouse,mousepad,headset --automation", "QT_QPA_PLATFORM=offscreen");
    ASSERT_TRUE(app.Ready()) << app.Errors();
    Json::Value routes;
    Json::Reader().parse(test::Ctl("ui routes --json").out, routes);
    ASSERT_TRUE(routes.isArray());
    std::set<Key> routed;
    std::set<std::string> disabled;
    for (const Json::Value& route : routes) {
        routed.insert(KeyOf(route["type"].asString(), route["name"].asString(), route["match"].asString()));
        if (!route["enabled"].asBool()) {
            disabled.insert(route["name"].asString());
        }
    }
    // Every row has its action now.
    EXPECT_TRUE(disabled.empty()) << *disabled.begin();
    std::set<std::string> missing;
    for (const Row& row : kTable) {
        if (routed.count(KeyOf(row.type, row.name, MatchName(row.match))) == 0) {
            missing.insert(row.name);
        }
    }
    EXPECT_EQ(missing, kPending);
    // The text form names the same rows, a line each.
    const test::ProgramRun text = test::Ctl("ui routes");
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(static_cast<Json::ArrayIndex>(std::count(text.out.begin(), text.out.end(), '\n')), routes.size());
    EXPECT_NE(text.out.find("click key_N\n"), std::string::npos);
    EXPECT_NE(text.out.find("click profile_fun_spread_btn (exact)\n"), std::string::npos);
}

// The rows that act for one class of device only, typed from the routing
// the program must have: a notification of theirs sent while a device of
// another class is current (as one sent late from a page left behind)
// reaches no device, changes no file and opens no window; with their own
// class current, those seen from outside write to the device or change
// its files.
enum Classes { kKeyboard = 1, kMouse = 2, kHeadset = 4, kKeyboardOrMouse = kKeyboard | kMouse };

// What a row does with its device current that a test sees from outside:
// a write to a device, a file changed, or only what its page shows.
enum Effect { kWrites, kFiles, kShown };

struct ClassRow {
    const char* type;
    const char* control;  // a control of that row on its page
    int classes;
    Effect effect = kShown;
};

const std::vector<ClassRow> kClassRows = {
    {"click", "reset_repeat_btn", kKeyboard, kWrites},
    {"click", "custom_bright_color_btn", kKeyboard},
    {"click", "custom_off_color_btn", kKeyboard},
    {"selectchanged", "repeat_delay_check_2", kKeyboard},
    {"selectchanged", "winlockflag_option", kKeyboard, kWrites},
    {"selectchanged", "wflag_option", kKeyboard, kWrites},
    {"selectchanged", "6flag_option", kKeyboard, kWrites},
    {"valuechanged", "repeat_rate_slider", kKeyboard, kWrites},
    {"itemselect", "light_combo_ZZCCmodeSelect", kKeyboard, kWrites},
    {"click_select_end", "device_key_light", kKeyboard},
    {"selectchanged", "polling_rate_option_2", kKeyboardOrMouse},
    {"click", "key_butt_keysave", kKeyboardOrMouse},
    {"click", "key_butt_keydefalut", kKeyboardOrMouse},
    {"click", "key_butt_keycancel", kKeyboardOrMouse},
    {"click", "key_butt_prosave", kKeyboardOrMouse, kWrites},
    {"click", "macro_btn_name_add", kKeyboardOrMouse, kFiles},
    {"click", "macro_btn_name_sub", kKeyboardOrMouse},
    {"click", "macro_btn_save", kKeyboardOrMouse, kFiles},
    {"click", "macro_btn_deleteall", kKeyboardOrMouse},
    {"click", "macro_btn_export", kKeyboardOrMouse},
    {"click", "macro_btn_import", kKeyboardOrMouse},
    {"click", "macro_inset_moveleftkey_btn", kKeyboardOrMouse, kFiles},
    {"selectchanged", "key_ComBox_check_1", kKeyboardOrMouse},
    {"killfocus", "keyset_mousefire_num_edit", kKeyboardOrMouse},
    {"itemselect", "keyset_function_combo", kKeyboardOrMouse},
    {"itemselect", "keyset_media_combo", kKeyboardOrMouse},
    {"selectchanged", "DPI_enable_check_1", kMouse, kWrites},
    {"selectchanged", "DPI_select_check_1", kMouse, kWrites},
    {"valuechanged", "DPI_slider_1", kMouse, kWrites},
    {"killfocus", "DPI_edit_1", kMouse, kWrites},
    {"selectchanged", "pointer_precision_check", kMouse, kWrites},
    {"selectchanged", "scrolls_page_check", kMouse, kWrites},
    {"valuechanged", "pointer_speed_slider", kMouse, kWrites},
    {"valuechanged", "scroll_speed_slider", kMouse},
    {"valuechanged", "double_click_slider", kMouse},
    {"click", "shootdate_save_btn", kMouse, kWrites},
    {"click", "shootdate_reset_btn", kMouse},
    {"click", "shootdate_import_btn", kMouse},
    {"click", "shootdate_export_btn", kMouse},
    {"click", "bullet_selected_next", kMouse},
    {"selectchanged", "shoot_gun_op_1", kMouse},
    {"selectchanged", "bullet_x_check", kMouse},
    {"killfocus", "bullet_x_eidt", kMouse},
    {"click_select_end", "mouse_device_key_light", kMouse},
    {"click", "hs_EQ_btn_save", kHeadset},
    {"click", "hs_EQ_btn_delete", kHeadset},
    {"selectchanged", "magic_option_1", kHeadset},
    {"selectchanged", "6533_eq_option_1", kHeadset},
    {"selectchanged", "magic_enable_option", kHeadset, kFiles},
    {"selectchanged", "6533_MicIn_option", kHeadset},
    {"valuechanged", "6533_eq_hz_slider_1", kHeadset, kFiles},
    {"valuechanged", "6533_MicMoniter_slider", kHeadset},
    {"itemselect", "custom_eq_name_combo", kHeadset},
};

// Every file of the data folder with what it holds.
std::map<std::string, std::string> DataFiles() {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::getenv("XDG_DATA_HOME"), error)) {
        if (entry.is_regular_file()) {
            files[entry.path().string()] = test::ReadAll(entry.path().string());
        }
    }
    return files;
}

size_t DeviceWrites(const std::string& trace) {
    using namespace protocol;
    const std::set<uint8_t> writes = {kCmdWriteConfig, kCmdWriteKeys, kCmdWriteKeyColours, kCmdWriteMacros,
                                      kCmdWriteShoot};
    size_t count = 0;
    for (const test::TraceLine& line : test::Requests(test::ReadTrace(trace))) {
        count += writes.count(line.Command());
    }
    return count;
}

TEST(RoutingTable, ARowForOneClassOfDeviceActsForItAndDoesNothingWhileAnotherIsCurrent) {
    test::TempDir temp;
    const std::string trace = temp.Path() + "/trace";
    App app("--simulate=keyboard,mouse,mousepad,headset --automation",
            "QT_QPA_PLATFORM=offscreen KX520_SIM_TRACE='" + trace + "'");
    ASSERT_TRUE(app.Ready()) << app.Errors();
    const std::vector<std::pair<const char*, int>> kinds = {
        {"keyboard", kKeyboard}, {"mouse", kMouse}, {"mousepad", 0}, {"headset", kHeadset}};
    for (const auto& [kind, own] : kinds) {
        ASSERT_TRUE(WaitFor([kind = kind] {
            const Json::Value status = test::Status();
            for (const Json::Value& option : status["options"]) {
                if (option["busy"].asBool()) {
                    return false;  // the start-up exchanges are done first
                }
            }
            return test::OptionIs(kind, "current", true);
        })) << kind;
        // A page saves what its device told it a little after the exchange.
        auto files = DataFiles();
        ASSERT_TRUE(WaitFor([&files] {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            auto now = DataFiles();
            const bool settled = now == files;
            files = std::move(now);
            return settled;
        })) << kind;
        const size_t writes = DeviceWrites(trace);
        const std::string windows = test::Ctl("ui windows").out;
        for (const ClassRow& row : kClassRows) {
            if ((row.classes & own) != 0) {
                continue;
            }
            const test::ProgramRun sent = test::Ctl(std::string("ui notify ") + row.control + " " + row.type);
            EXPECT_EQ(sent.exitCode, 0) << row.control << ": " << sent.err;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // what a row would start has started
        EXPECT_EQ(DeviceWrites(trace), writes) << "with the " << kind << " current";
        const auto after = DataFiles();
        for (const auto& [path, content] : after) {
            EXPECT_TRUE(files.count(path) != 0 && files.at(path) == content) << path << " with the " << kind;
        }
        EXPECT_EQ(after.size(), files.size()) << "with the " << kind << " current";
        EXPECT_EQ(test::Ctl("ui windows").out, windows) << "with the " << kind << " current";
        for (const ClassRow& row : kClassRows) {
            if ((row.classes & own) == 0 || row.effect == kShown) {
                continue;
            }
            const size_t writesBefore = DeviceWrites(trace);
            const auto filesBefore = DataFiles();
            ASSERT_EQ(test::Ctl(std::string("ui notify ") + row.control + " " + row.type).exitCode, 0);
            EXPECT_TRUE(WaitFor([&] {
                return row.effect == kWrites ? DeviceWrites(trace) > writesBefore : DataFiles() != filesBefore;
            }, std::chrono::seconds(3)))
                << row.control << " with the " << kind << " current";
        }
        Ui("click device_select_next");
    }
}

}  // namespace
}  // namespace kx520
