#include "app/SkinActions.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "app/CMainWnd.h"
#include "appwindow/NotificationRouter.h"
#include "skins/SkinObserver.h"
#include "ui/CControlUI.h"
#include "ui/CResourceManager.h"
#include "windows/CSkinFrame.h"

namespace kx520 {

namespace {

QString Error(const QString& why) {
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("error"), why}}).toJson(QJsonDocument::Compact));
}

// Whether the picture can be shown: a skin image by its name, or a file,
// decoded whole (a header alone says nothing of a broken or huge file).
// Under a picture "root" has no colour: one that cannot be drawn would
// leave the window see-through.
bool Readable(const QString& image) {
    QImageReader reader(ui::CResourceManager::Instance().ResolvePath(image));
    return !reader.read().isNull();
}

// A name of the skin's own folder, its separators and dots made plain;
// "" when it would leave the folder.
QString SkinImageName(const QString& image) {
    QString name = image;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = QDir::cleanPath(name);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.startsWith(QLatin1String("../")) || QFileInfo(name).isAbsolute()) {
        return {};
    }
    return name;
}

}  // namespace

SkinActions::SkinActions(CMainWnd& window, SkinIniFile ini) : m_window(window), m_ini(std::move(ini)) {}

void SkinActions::AddRoutes(NotificationRouter& routes) {
    routes.Add({ui::notify::kClick, "skinbtn", NameMatch::CaseInsensitive,
                [this](const ui::Notification&, int) { OpenFrame(); }});
}

void SkinActions::OpenFrame() {
    if (m_frame != nullptr) {
        m_frame->close();
    }
    CMainWnd& window = m_window;
    // A file that cannot be drawn is refused here, as the command refuses it.
    auto ask = [&window] {
        const QString path = window.AskFile(false, {}, AppWindow::FileKind::kSkinImage);
        if (!path.isEmpty() && !Readable(path)) {
            window.Ask(QStringLiteral("skin_unreadable"), 0, path);
            return QString();
        }
        return path;
    };
    m_frame = CSkinFrame::Open(&m_window, m_window.FindControl(QStringLiteral("skinbtn")), m_window.Dpi(),
                               ask, m_ini);
}

int SkinActions::Apply(const SkinChangedParam& param) {
    ui::CControlUI* root = m_window.FindControl(QStringLiteral("root"));
    if (root == nullptr) {
        return 0;
    }
    if (param.useColour) {
        root->SetBkColor(QColor::fromRgba(param.backgroundColour));
        root->SetBkImage(QString());
    } else {
        root->SetBkColor(QColor::fromRgba(0));
        root->SetBkImage(QString::fromStdString(param.backgroundImage));
    }
    return 1;
}

void SkinActions::RestoreChosen() {
    const QString image = m_ini.ChosenImage();
    if (image.isEmpty() || !Readable(image)) {
        return;  // the skin's own background stays
    }
    SkinObserver().Publish(SkinChangedParam{false, 0, image.toStdString()});
}

QString SkinActions::Command(const QStringList& args) {
    const QString verb = args.value(0);
    if (verb == QLatin1String("show") && args.size() == 1) {
        return StateJson();
    }
    if (verb == QLatin1String("reset") && args.size() == 1) {
        CSkinFrame::ChooseImage(QString::fromLatin1(CSkinFrame::kResetImage), 0, m_ini);
        return StateJson();
    }
    if (verb == QLatin1String("color") && args.size() == 2) {
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!hex.match(args[1]).hasMatch()) {
            return Error(QStringLiteral("a colour is #RRGGBB"));
        }
        CSkinFrame::ChooseColour(QColor(args[1]).rgba());
        return StateJson();
    }
    if (verb == QLatin1String("set") && args.size() == 2) {
        const bool ownFile = QFileInfo(args[1]).isAbsolute();
        const QString image = ownFile ? QDir::cleanPath(args[1]) : SkinImageName(args[1]);
        if (image.isEmpty()) {
            return Error(QStringLiteral("'%1' is neither a picture of the skin nor a full path").arg(args[1]));
        }
        if (!Readable(image)) {
            return Error(QStringLiteral("'%1' cannot be read as a picture").arg(image));
        }
        // The skin's pictures are kept for the next start, as the picker's
        // are; the user's own file is shown for this run only.
        if (ownFile) {
            CSkinFrame::ShowCustomImage(image);
        } else {
            CSkinFrame::ChooseImage(image, 1, m_ini);
        }
        return StateJson();
    }
    return Error(QStringLiteral("skin takes set IMAGE, color #RRGGBB, reset or show"));
}

QString SkinActions::StateJson() const {
    const ui::CControlUI* root = m_window.FindControl(QStringLiteral("root"));
    QJsonObject state;
    if (root != nullptr) {
        const QColor colour = root->GetBkColor();
        state[QStringLiteral("colour")] = colour.isValid() && colour.alpha() != 0
                                              ? colour.name(QColor::HexRgb).toUpper()
                                              : QString();
        state[QStringLiteral("image")] = root->GetBkImage();
    }
    state[QStringLiteral("kept")] = m_ini.ChosenImage();
    return QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
}

}  // namespace kx520
