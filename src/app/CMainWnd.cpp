#include "app/CMainWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <QScreen>
#include <QTimer>
#include <chrono>

#include "catalog/DeviceCatalog.h"
#include "devicelink/DeviceLinkManager.h"
#include "app/AudioCaptureLink.h"
#include "scripting/OpenRgbDevices.h"
#include "scripting/OpenRgbServer.h"
#include "app/FirmwareUpdater.h"
#include "app/MainWindowControls.h"
#include "app/SettingsWindowLauncher.h"
#include "app/MainWindowMessages.h"
#include "pageactions/KeyPageActions.h"
#include <cstring>
#include "pageactions/LightPageActions.h"
#include "scripting/LightingCommand.h"
#include "pageactions/MacroPageActions.h"
#include "pageactions/HeadsetPageActions.h"
#include "pageactions/MousePageActions.h"
#include "pageactions/ShootPageActions.h"
#include "pageactions/SystemPageActions.h"
#include "pageactions/RecordingCapture.h"
#include "pageactions/ProfileActions.h"
#include "messages/RegisteredMessages.h"
#include "app/SkinActions.h"
#include "app/TitleBarActions.h"
#include "skins/SkinObserver.h"
#include "scripting/DeviceCommand.h"
#include "appwindow/TrayController.h"
#include "discovery/UdevRule.h"
#include "app/WindowStatus.h"
#include "deviceui/CDeviceOptionUI.h"
#include "keyboardui/CZentrelKeyboardDevice.h"
#include "mouseui/CZentrelMouseDevice.h"
#include "deviceui/CZentrelUSBDevice.h"
#include "devicebase/SyncLightThread.h"
#include "pages/CKeySetControlUI.h"
#include "profileui/CDeviceProfileUI.h"
#include "platform/DataFolders.h"
#include "platform/DebugTrace.h"
#include "desktop/SettingsStore.h"
#include "ui/CPaintManagerUI.h"
#include "ui/CResourceManager.h"
#include "ui/MessageRegistry.h"
#include "windows/CAboutWnd.h"
#include "windows/CMsgWnd.h"
#include "windows/MusicWnd.h"
#include "platform/ProgramText.h"

namespace kx520 {
namespace {

// How long a quit waits for the writes already given to reach the devices.
constexpr std::chrono::milliseconds kWriteGrace{2000};

}  // namespace

CMainWnd::CMainWnd(hid::HidBackend& backend, SettingsStore& settings)
    : m_backend(backend), m_settings(settings), m_options(*this), m_selector(m_options),
      m_language(settings, ShippedDataFolder("DefaultData") + "/Language.config"),
      m_devices(std::make_unique<DeviceLinkManager>(*this, m_selector, m_options)),
      m_titleBar(std::make_unique<TitleBarActions>(*this)),
      m_skin(std::make_unique<SkinActions>(*this, SkinIniFile())),
      m_mainPage(this),
      m_profileActions(std::make_unique<ProfileActions>(*this)),
      m_keyPageActions(std::make_unique<KeyPageActions>(*this)),
      m_lightPageActions(std::make_unique<LightPageActions>(*this, *m_devices)),
      m_capture(std::make_unique<RecordingCapture>(
          *this, InputCapture::ChoiceFromName(qEnvironmentVariable("KX520_INPUT_CAPTURE").toStdString()))),
      m_macroPageActions(std::make_unique<MacroPageActions>(*this, *m_capture)),
      m_mousePageActions(std::make_unique<MousePageActions>(*this, settings)),
      m_systemPageActions(std::make_unique<SystemPageActions>(*this)),
      m_shootPageActions(std::make_unique<ShootPageActions>(*this)),
      m_headsetPageActions(std::make_unique<HeadsetPageActions>(*this)),
      m_windowMessages(std::make_unique<MainWindowMessages>(*this)),
      m_tray(std::make_unique<TrayController>(*this)),
      m_settingsWindow(std::make_unique<SettingsWindowLauncher>(*this)),
      m_updater(std::make_unique<FirmwareUpdater>(*this)),
      m_syncLight(std::make_unique<SyncLightThread>()),
      m_audio(std::make_unique<AudioCaptureLink>(*this)),
      m_openRgbDevices(std::make_unique<OpenRgbDevices>(*this)),
      m_openRgb(std::make_unique<OpenRgbServer>(
          *m_openRgbDevices, OpenRgbServer::Hooks{[this] { m_openRgbDevices->ReleaseAll(); },
                                                  [this] { m_openRgbDevices->ResendFrames(); }})) {
    setWindowTitle(QLatin1String(kProductName));
    // Routing order matters where names could overlap: the window's own
    // controls first, then the selector, then the profile list.
    m_titleBar->AddRoutes(m_router);
    m_skin->AddRoutes(m_router);
    m_pump.AddVirtualWnd(QStringLiteral("mainpage"), &m_mainPage);
    m_options.AddRoutes(m_router, m_selector);
    m_profileActions->AddRoutes(m_router, m_timers);
    m_keyPageActions->AddRoutes(m_router);
    m_lightPageActions->AddRoutes(m_router);
    m_macroPageActions->AddRoutes(m_router);
    m_mousePageActions->AddRoutes(m_router);
    m_systemPageActions->AddRoutes(m_router);
    m_shootPageActions->AddRoutes(m_router);
    m_headsetPageActions->AddRoutes(m_router);
    m_audio->AddRoutes(m_router);
    m_windowMessages->AddTo(m_messages, m_timers);
    m_tray->AddMessages(m_messages, m_timers);
    AddMenuItems();
}

CMainWnd::~CMainWnd() {
    UnlinkAll();  // before the members a skin would reach go
    Shutdown();
}

void CMainWnd::AddMenuItems() {
    m_tray->AddMenuItem("exit", [this] { Exit(); });
    m_tray->AddMenuItem("about_menu", [this] { OpenAboutWindow(); });
    m_tray->AddMenuItem("setwnd_menu", [this] { OpenSettingsWindow(false); });
    // The macro-action items come with the macro page and its recorder.
}

void CMainWnd::InitWindow() {
    DebugTrace("InitWindow");
    setWindowIcon(QIcon(ui::CResourceManager::Instance().ResolvePath(
        QStringLiteral("common/app_icon.png"))));
    m_tray->CreateIcon();
    SkinObserver().Subscribe(this);
    // A monitor that changes size or comes and goes refits the window.
    auto displayChanged = [this] { PostMessage(msg::kDisplayChange, 0, 0); };
    connect(qApp, &QGuiApplication::screenAdded, this, displayChanged);
    connect(qApp, &QGuiApplication::screenRemoved, this, displayChanged);
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        connect(primary, &QScreen::geometryChanged, this, displayChanged);
    }
    // Window initialisation runs once the event loop does, as after the
    // first paint; the window stays hidden until the first scan pass.
    QTimer::singleShot(0, this, [this] { OnWindowInit(); });
}

ui::CControlUI* CMainWnd::CreateControl(const QString& tag) {
    return CreateMainWindowControl(tag, m_backend, GetPaintManager());
}

void CMainWnd::Notify(const ui::Notification& notification) {
    if (m_pump.NotifyPump(notification)) {
        return;
    }
    m_router.Route(notification);
}

int CMainWnd::OnPublish(SkinChangedParam param) {
    return m_skin->Apply(param);
}

qintptr CMainWnd::HandleCustomMessage(uint32_t message, quintptr wParam, qintptr lParam,
                                      bool& handled) {
    const auto outcome = m_messages.Dispatch(message, wParam, lParam, m_awake);
    if (outcome == MessageTable::Outcome::Consumed) {
        handled = true;
    }
    return 0;
}

void CMainWnd::OnTimer(int id) {
    KillTimer(id);
    m_timers.Dispatch(static_cast<uint32_t>(id), 0, 0, true);
}

// --- window initialisation and shutdown ---------------------------------------

void CMainWnd::OnWindowInit() {
    if (m_initialised || m_shutDown) {
        return;
    }
    SendLightState(1, 1);
    ApplyLanguage(GetStartupLanguageIndex());
    m_skin->RestoreChosen();
    // A device's page is built when the device first arrives: building every
    // page here held the window back by half a second.
    hide();
    m_scan = std::make_unique<DeviceScanThread>(m_backend, m_slots, *this);
    m_scan->Start();
    m_workers.Add(*m_scan);
    m_syncLight->Start();
    m_audio->Start();
    SetTimer(kFitTimer, 100);
    m_initialised = true;
    m_audio->LoadAudioFile(true);
    if (m_settings.OpenRgbEnabled()) {
        const QString why = m_openRgb->Start(m_settings.OpenRgbPort());
        if (!why.isEmpty()) {
            DebugTrace("the OpenRGB SDK server did not start: " + why.toStdString());
        }
    }
}

bool CMainWnd::Shutdown() {
    if (m_shutDown) {
        return true;
    }
    m_shutDown = true;
    DebugTrace("退出测试");
    m_macroPageActions->StopRecording(false);  // no capture outlives the window
    hide();
    // The devices outlive this object's members: they let go of it first.
    for (CDeviceOptionUI* option : m_options.Options()) {
        if (option->Device() != nullptr) {
            option->Device()->SetSyncLight(nullptr);
        }
    }
    m_syncLight->Stop();
    bool inTime = m_workers.StopAll();
    // A change made just before quitting still reaches its device whole.
    const auto until = std::chrono::steady_clock::now() + kWriteGrace;
    for (CDeviceOptionUI* option : m_options.Options()) {
        if (option->Device() != nullptr && !option->Device()->FinishWrites(until)) {
            DebugTrace("a write was still going at quit");
            inTime = false;
        }
    }
    m_audio->Stop();
    m_openRgb->Stop();
    m_tray->HideIcon();
    return inTime;
}

void CMainWnd::Exit() {
    m_exiting = true;
    CloseChildWindows();
    Shutdown();
    QCoreApplication::quit();
}

void CMainWnd::closeEvent(QCloseEvent* event) {
    if (m_exiting) {
        WindowImplBase::closeEvent(event);
        return;
    }
    event->ignore();
    HideToTray();
}

void CMainWnd::HideToTray() {
    CloseChildWindows();
    // Without a tray there would be no way back: minimise instead.
    if (m_tray->IconShown()) {
        hide();
    } else {
        showMinimized();
    }
}

// --- scan thread --------------------------------------------------------------

void CMainWnd::OnDeviceArrived(int slot) {
    qintptr result = 0;
    SendMessage(msg::kDeviceArrived, static_cast<quintptr>(slot), 0, m_scan->StopToken(), &result);
}

void CMainWnd::OnDeviceRemoved(int slot) {
    qintptr result = 0;
    SendMessage(msg::kDeviceRemoved, static_cast<quintptr>(slot), 0, m_scan->StopToken(), &result);
}

void CMainWnd::OnOpenFailed(const std::string& path, hid::HidError error) {
    (void)path;
    // On the scan thread: the panel is the UI thread's.
    PostMessage(msg::kDeviceUnusable, static_cast<quintptr>(error), 0);
}

void CMainWnd::SetVirtualDevicesHandler(std::function<void()> handler) {
    m_virtualDevices = std::move(handler);
    if (ui::CControlUI* button = FindControl(QStringLiteral("no_device_simulate_btn"))) {
        button->SetVisible(m_virtualDevices != nullptr && !m_permissionHintShown);
    }
}

void CMainWnd::ShowVirtualDevices() {
    if (m_virtualDevices) {
        m_virtualDevices();
    }
}

void CMainWnd::ShowPermissionHint() {
    if (m_permissionHintShown) {
        return;
    }
    m_permissionHintShown = true;
    // The two commands of the hint kx520ctl prints, without its sentence.
    QStringList commands;
    for (const QString& line : QString::fromStdString(UdevRuleHint()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("    "))) {
            commands << line.trimmed();
        }
    }
    if (ui::CControlUI* fix = FindControl(QStringLiteral("no_device_fix"))) {
        fix->SetText(commands.join(QLatin1Char('\n')));
        fix->SetVisible(true);
    }
    for (const auto& [name, shown] : {std::pair{"no_device_reason", true},
                                      std::pair{"no_device_hint", false},
                                      std::pair{"no_device_simulate_btn", false}}) {
        if (ui::CControlUI* control = FindControl(QLatin1String(name))) {
            control->SetVisible(shown);
        }
    }
}

void CMainWnd::OnFirstPassDone() {
    PostMessage(ui::RegisterWindowMessage(QLatin1String(kInstanceMessage.registration)), 0, 0);
}

// --- what the message rows run ------------------------------------------------

void CMainWnd::OnInstanceMessage(uint32_t message, quintptr wParam, qintptr lParam) {
    DebugTrace(QStringLiteral("软件标示 %1，%2%3")
                   .arg(message)
                   .arg(wParam, 0, 16)
                   .arg(lParam, 0, 16)
                   .toStdString());
    ++m_instanceMessages;
    RestoreAndRaise();
    if (!m_firstPassShown) {
        m_firstPassShown = true;
        emit shownAfterFirstPass();
    }
}

void CMainWnd::OnPowerBroadcast(quintptr event) {
    if (event == msg::kPowerResume) {
        m_awake = true;
        SetLightControl(m_lightControlEnabled);
    } else if (event == msg::kPowerSuspend) {
        m_awake = false;
        SetLightControl(false);
    }
}

void CMainWnd::OnDisplayChange() {
    m_displayChanged = true;
    FitToMonitor();
}

bool CMainWnd::PostFromOutside(const QString& name, quint32 wParam, qint64 lParam) {
    const RegisteredMessage* message = FindRegisteredMessage(name.toStdString());
    if (message == nullptr) {
        return false;
    }
    const uint32_t number = ui::RegisterWindowMessage(QLatin1String(message->registration));
    const MessageRule* rule = m_messages.Find(number);
    if (rule == nullptr || !rule->fromOtherPrograms) {
        return false;
    }
    PostMessage(number, wParam, static_cast<qintptr>(lParam));
    return true;
}

bool CMainWnd::AcceptCopyData(quint32 kind, const QByteArray& data) {
    const auto& keyboards = m_devices->DevicesOf(DeviceLinkManager::Keyboards);
    return m_audio->AcceptCopyData(kind, data, keyboards.empty() ? nullptr : keyboards.front());
}

// --- dialogs --------------------------------------------------------------------

int CMainWnd::Ask(const QString& textId, int buttons, const QString& argument) {
    if (m_askUser) {
        return m_askUser(textId, buttons);
    }
    if (argument.isEmpty()) {
        return ShowMessageBox(this, {}, textId, ScreenDpi(), 1, buttons);
    }
    const QString text = ui::CResourceManager::Instance().GetText(textId).arg(argument);
    return ShowMessageBox(this, {}, text, ScreenDpi(), 0, buttons);
}

int CMainWnd::AskTitled(const QString& titleId, const QString& textId, int buttons) {
    if (m_askUser) {
        return m_askUser(textId, buttons);
    }
    return ShowMessageBox(this, titleId, textId, ScreenDpi(), 1, buttons);
}

bool CMainWnd::OpenHomePage() {
    const QString page = m_settings.HomePage();
    if (page.isEmpty()) {
        DebugTrace("no home page set (HomePage in settings.ini, or KX520_HOME_PAGE)");
        return false;
    }
    // Without a desktop's platform services (a headless session) the
    // desktop's own opener is asked directly.
    if (QDesktopServices::openUrl(QUrl(page)) ||
        QProcess::startDetached(QStringLiteral("xdg-open"), {page})) {
        return true;
    }
    DebugTrace("the home page would not open: " + page.toStdString());
    return false;
}

QString CMainWnd::OpenRgbCommand(const QStringList& args) {
    const auto error = [](const QString& why) {
        return QStringLiteral("{\"error\":\"%1\"}").arg(why);
    };
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[0] != QLatin1String("on"))) {
        return error(QStringLiteral("openrgb takes on [PORT], off or status"));
    }
    if (args[0] == QLatin1String("on")) {
        uint16_t port = m_settings.OpenRgbPort();
        if (args.size() == 2) {
            bool ok = false;
            const uint port_ = args[1].toUInt(&ok);
            if (!ok || port_ < 1 || port_ > 65535) {
                return error(QStringLiteral("a port is 1 to 65535"));
            }
            port = static_cast<uint16_t>(port_);
        }
        const QString why = m_openRgb->Start(port);
        if (!why.isEmpty()) {
            return error(why);
        }
        if (!m_settings.SaveOpenRgb(true, port)) {
            return error(QStringLiteral("the server runs, but settings.ini could not keep it for the next start"));
        }
    } else if (args[0] == QLatin1String("off")) {
        m_openRgb->Stop();
        if (!m_settings.SaveOpenRgb(false, m_openRgb->Port())) {
            return error(QStringLiteral("the server stopped, but settings.ini could not keep it off"));
        }
    } else if (args[0] != QLatin1String("status")) {
        return error(QStringLiteral("openrgb takes on [PORT], off or status"));
    }
    return m_openRgb->StatusJson();
}

QString CMainWnd::ShareLightOf(const QString& kind) {
    CZentrelUSBDevice* device = DeviceCommand::LightingDevice(*this, kind);
    if (device == nullptr) {
        return QStringLiteral("the application has no %1 lighting").arg(kind);
    }
    if (!m_lightPageActions->ApplySameModeOf(device)) {
        return QStringLiteral("the %1's effect has no counterpart on the other devices").arg(kind);
    }
    return {};
}

void CMainWnd::DevicePageBuilt(CZentrelUSBDevice& device) {
    m_mousePageActions->PageBuilt(device);
}

void CMainWnd::ProfileWasReset() {
    m_audio->LoadAudioFile(false);
}

void CMainWnd::EndRecording() {
    m_macroPageActions->StopRecording(false);
}

void CMainWnd::OpenPaletteWindow(int stage) {
    m_palette.Open(this, dynamic_cast<CZentrelMouseDevice*>(CurrentDevice()), stage, ScreenDpi());
}

QString CMainWnd::AskFile(bool save, const QString& suggested, FileKind kind) {
    const FileChooser::Kind chosen = kind == FileKind::kMacro       ? FileChooser::Kind::kMacro
                                     : kind == FileKind::kShoot     ? FileChooser::Kind::kShoot
                                     : kind == FileKind::kSkinImage ? FileChooser::Kind::kSkinImage
                                                                    : FileChooser::Kind::kProfile;
    return m_files.Ask(this, save, suggested, chosen);
}

void CMainWnd::OpenSettingsWindow(bool centred) {
    m_settingsWindow->Open(centred);
}

bool CMainWnd::UpdaterFlag() const {
    return m_updater->Flag();
}

void CMainWnd::OpenAboutWindow() {
    if (m_aboutWindow != nullptr) {
        return;  // one at a time
    }
    CAboutWnd window(this);
    QString error;
    if (!window.Create(&error)) {
        DebugTrace("about window layout: " + error.toStdString());
        return;
    }
    window.SetWindowDpi(Dpi(), "SET_WND DPI SET ERROR");
    window.SetAboutVersion(QString::fromLatin1(ProgramVersion()));
    m_aboutWindow = &window;
    window.CenterWindow();
    window.ShowModal();
    m_aboutWindow = nullptr;
}

void CMainWnd::OpenAudioStyleWindow() {
    if (m_musicWindow != nullptr) {
        return;  // one at a time
    }
    MusicWnd window(this);
    QString error;
    if (!window.Create(&error)) {
        DebugTrace("audio-style window layout: " + error.toStdString());
        return;
    }
    window.SetWindowDpi(Dpi());
    window.SetStyles(m_audio->Styles());
    m_musicWindow = &window;
    window.CenterWindow();
    const int result = window.ShowModal();
    m_musicWindow = nullptr;
    if (result == MusicWnd::kOk) {
        m_audio->TakeStyles(window.Styles());
    }
}

void CMainWnd::CloseChildWindows() {
    m_tray->CloseMenu();
    m_settingsWindow->Close();
    for (QWidget* window : {m_aboutWindow.data(), m_musicWindow.data()}) {
        if (window != nullptr) {
            window->close();
        }
    }
    // The palette runs modally and closes with its own loop.
}

// --- devices and lighting ---------------------------------------------------------

void CMainWnd::SetEditButtonsEnabled(bool touchSelector, bool free) {
    CZentrelUSBDevice* device = CurrentDevice();
    if (touchSelector) {
        if (ui::CControlUI* selector = FindControl(QStringLiteral("device_select_layout"))) {
            selector->SetEnabled(free);
        }
        // The profile list and what changes it; the editor tabs stay, and
        // leaving the macro page ends its recording.
        for (const char* name : {"device_profile_combo", "profile_fun_spread_btn", "device_add_btn",
                                 "device_sub_btn", "device_copy_btn", "device_export_btn", "device_import_btn",
                                 "device_reset_btn", "device_profile_edit_save_btn"}) {
            ui::CControlUI* control =
                device != nullptr && device->ProfileControl() != nullptr
                    ? ui::CPaintManagerUI::FindSubControlByName(device->ProfileControl(), QLatin1String(name))
                    : nullptr;
            if (control != nullptr) {
                control->SetEnabled(free);
            }
        }
    }
    if (device != nullptr && device->KeyPage() != nullptr) {
        device->KeyPage()->EnableEdits(!free);
    }
    m_selectorFree = free;
}

CZentrelUSBDevice* CMainWnd::CurrentDevice() const {
    const CDeviceOptionUI* option = m_options.OptionAt(m_selector.CurrentIndex());
    return option != nullptr ? option->Device() : nullptr;
}

void CMainWnd::SetMultiDevice(bool multi) {
    for (auto kind : {DeviceLinkManager::Keyboards, DeviceLinkManager::Mice, DeviceLinkManager::MousePads,
                      DeviceLinkManager::Headsets}) {
        for (CZentrelUSBDevice* device : m_devices->DevicesOf(kind)) {
            device->SetMultiDevice(multi);
            if (!multi) {
                device->SetSynchronised(false);  // one device has nothing to be in step with
            }
        }
    }
}

void CMainWnd::SetLightControl(bool enabled) {
    for (auto kind : {DeviceLinkManager::Mice, DeviceLinkManager::MousePads,
                      DeviceLinkManager::Keyboards}) {
        for (CZentrelUSBDevice* device : m_devices->DevicesOf(kind)) {
            device->SetHostLightControl(enabled);
        }
    }
}

void CMainWnd::SetLightControlEnabled(bool enabled) {
    m_lightControlEnabled = enabled;
    if (ui::CControlUI* status = FindControl(QStringLiteral("control_light_status"))) {
        status->SetText(enabled ? QStringLiteral("main_light_control_on")
                                : QStringLiteral("main_light_control_off"));
    }
}

void CMainWnd::ToggleLightControl() {
    SetLightControlEnabled(!m_lightControlEnabled);
    SendLightState(1, m_lightControlEnabled ? 1 : 0);
    SetLightControl(m_lightControlEnabled);
}

void CMainWnd::SendLightState(quint32 wParam, qint64 lParam) {
    if (m_lightStateSink) {
        m_lightStateSink(wParam, lParam);
    }
}

void CMainWnd::SetAttention(bool attention) {
    // The device kinds that slow their effects while unattended take this.
    m_userAttention = attention;
}

void CMainWnd::ShowNoDeviceHint(bool show) {
    if (ui::CControlUI* hint = FindControl(QStringLiteral("No_device_Link"))) {
        hint->SetVisible(show);
    }
}

// --- showing and hiding -------------------------------------------------------

void CMainWnd::RestoreAndRaise() {
    ShowNoDeviceHint(m_selector.ShownCount() == 0);
    if (isMinimized()) {
        showNormal();
    }
    show();
    // Headless platforms have no stacking order to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        raise();
        activateWindow();
    }
}

int CMainWnd::ScreenDpi() const {
    return MonitorDpi(screen());
}

void CMainWnd::FitToMonitor() {
    const bool visible = isVisible() && !isMinimized();
    m_dpi = ScreenDpi();
    SetDPI(96);
    SetLayoutSize(QSize(1000, 640));
    SetDPI(m_dpi);
    CenterWindow();
    setVisible(visible);
}

void CMainWnd::ScreenChanged() {
    PostMessage(msg::kDisplayChange, 0, 0);
}

void CMainWnd::ApplyLanguage(int index) {
    if (!m_language.Apply(index, GetPaintManager())) {
        return;
    }
    auto& resources = ui::CResourceManager::Instance();
    for (CDeviceOptionUI* option : m_options.Options()) {
        option->SetDeviceName(resources.GetText(option->NameKey()));
        // Keys' tool-tips are texts of the language, made when they were named.
        if (auto* keyboard = dynamic_cast<CZentrelKeyboardDevice*>(option->Device())) {
            keyboard->RefreshKeyLabels();
        }
    }
    ReloadTitle();
    update();
    m_settingsWindow->LanguageApplied();
}

QString CMainWnd::StatusJson() const {
    return WindowStatusJson(*this);
}

QString CMainWnd::DeviceJson(const QString& kind) const {
    return DeviceStatusJson(*this, kind);
}

QString CMainWnd::AssignKey(const QString& kind, uint position, const QStringList& words) {
    return DeviceCommand::AssignKey(*this, kind, position, words);
}

void CMainWnd::SetLighting(const QString& kind, const QStringList& words,
                           std::function<void(const QString&)> reply) {
    DeviceCommand::SetLighting(*this, kind, words, std::move(reply));
}

void CMainWnd::SaveKeys(const QString& kind, std::function<void(const QString&)> reply) {
    DeviceCommand::SaveKeys(*this, kind, std::move(reply));
}

// --- attention ----------------------------------------------------------------

void CMainWnd::changeEvent(QEvent* event) {
    WindowImplBase::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        m_windowActive = isActiveWindow();
        m_userAttention = m_windowActive;
        SetAttention(m_userAttention);
    }
}

void CMainWnd::enterEvent(QEnterEvent* event) {
    WindowImplBase::enterEvent(event);
    DebugTrace("鼠标移入");
    if (!m_windowActive) {
        SetAttention(true);
    }
}

void CMainWnd::leaveEvent(QEvent* event) {
    WindowImplBase::leaveEvent(event);
    DebugTrace("鼠标移出");
    if (!m_windowActive) {
        SetAttention(false);
    }
}

}  // namespace kx520
