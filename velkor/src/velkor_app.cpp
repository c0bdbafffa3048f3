#include "velkor_app.h"

#include "about_dialog.h"
#include "app_icon.h"
#include "app_texts.h"
#include "form_printing.h"
#include "main_frame.h"
#include "qt_translations.h"
#include "velkor_doc.h"
#include "velkor_view.h"
#include "view_dialogs.h"

#include <baslo/baslo.h>

#include <QApplication>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velkor {

namespace {

// The folder a path names after the Windows separators and letter case are
// sorted out, with "." and ".." resolved; "" when it is no folder.
std::string existingFolder(const std::string& path)
{
    char normalized[4096];
    if (basloNormalizePath(path.c_str(), normalized, sizeof normalized) < 0)
        return {};
    std::error_code error;
    const std::filesystem::path folder(normalized);
    if (!std::filesystem::is_directory(folder, error))
        return {};
    const std::filesystem::path canonical = std::filesystem::canonical(folder, error);
    return error ? std::string() : canonical.string();
}

// A folder of the Windows-style constants as the operator writes it here.
QString readablePath(const char* windowsPath)
{
    QString path = QString::fromLatin1(windowsPath).replace(u'\\', u'/');
    return path.startsWith(QStringLiteral("./")) ? path.mid(2) : path;
}

// A file named on the command line: the first argument that is not a switch.
QString documentArgument(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        if (!argument.startsWith(u'-'))
            return argument;
    return {};
}

// A profile of an earlier version, kept under the old organisation name,
// goes on in the new place: its values are carried over when the new place
// has none yet. The old file is left as it is.
void carryOverOldProfile()
{
    QSettings profile;
    if (QFileInfo::exists(profile.fileName()))
        return;
    const QSettings old(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(kOldProfileKey),
                        QCoreApplication::applicationName());
    if (!QFileInfo::exists(old.fileName()))
        return;
    for (const QString& key : old.allKeys())
        profile.setValue(key, old.value(key));
}

} // namespace

AppServices AppServices::Defaults()
{
    return {CreateFormPrinting, DefaultFormPageTable(), CreateViewDialogs()};
}

CVelkorApp::CVelkorApp(AppServices services) : m_services(std::move(services)) {}

CVelkorApp::~CVelkorApp() = default;

bool CVelkorApp::InitInstance(const QStringList& arguments)
{
    std::error_code error;
    m_strStartDir = std::filesystem::current_path(error).string();
    // Without a "..\CONFIG" folder the file is looked for in the start
    // directory itself.
    m_strIniPath = ResolveStartPath(kConfigFolder) + "/" + kIniFileName;

    // Every window of the program, dialogs included, shows its icon and
    // speaks Russian.
    QApplication::setWindowIcon(AppIcon());
    InstallQtTranslations();
    QCoreApplication::setOrganizationName(QString::fromUtf8(kProfileKey));
    QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationName));
    carryOverOldProfile();

    const QString document = documentArgument(arguments);
    if (!document.isEmpty()) {
        QString openError;
        if (!CVelkorDoc::OnOpenDocument(document, openError)) {
            m_services.dialogs->ShowError(nullptr, openError);
            return false;
        }
    }

    m_frame = std::make_unique<CMainFrame>(*this, m_services);
    m_frame->View().OnInitialUpdate();
    // The title a loaded form chose stays; otherwise the plain program title.
    if (m_frame->KeptTitle().isEmpty())
        m_frame->setWindowTitle(QString::fromUtf8(kProgramTitle));
    m_frame->show();
    ReportMissingForms();
    return true;
}

void CVelkorApp::ReportMissingForms() const
{
    if (!existingFolder(m_strStartDir + "/" + kFormFolder).empty())
        return;
    const QString forms = readablePath(kFormFolder);
    m_services.dialogs->ShowError(
        m_frame.get(),
        QStringLiteral("Формы заявлений не найдены: программа искала их в папке\n«%1/%2».\n\n"
                       "Программу запускают из папки, в которой лежит папка %2 с формами; "
                       "настройки она берёт из %3/%4 рядом с папкой запуска. В собранной программе это папка "
                       "build/release/run/VELKOR, и команда scripts/dev run запускает программу из неё.")
            .arg(QString::fromLocal8Bit(m_strStartDir), forms, readablePath(kConfigFolder),
                 QString::fromLatin1(kIniFileName)));
}

std::string CVelkorApp::ResolveStartPath(const std::string& relPath) const
{
    const std::string folder = existingFolder(m_strStartDir + "/" + relPath);
    return folder.empty() ? m_strStartDir : folder;
}

std::string CVelkorApp::GetIniString(const char* section, const char* key) const
{
    char text[260] = {};
    int size = static_cast<int>(sizeof text);
    basloGetProfileString(text, &size, m_strIniPath.c_str(), section, key, 0, "");
    return std::string(text, static_cast<std::size_t>(std::clamp(size, 0, 259)));
}

int CVelkorApp::GetIniInt(const char* section, const char* key) const
{
    return basloGetProfileInt(m_strIniPath.c_str(), section, key, 0, 0);
}

bool CVelkorApp::WriteIniString(const char* section, const char* key, const char* text)
{
    return basloSetProfileString(text, m_strIniPath.c_str(), section, key, 0) != 0;
}

bool CVelkorApp::WriteIniInt(const char* section, const char* key, int value)
{
    return basloSetProfileInt(value, m_strIniPath.c_str(), section, key, 0) != 0;
}

void CVelkorApp::OnAppAbout()
{
    ShowAboutDlg(m_frame.get(), QSettings().fileName(), kProgramTitle, kVersionText, kCompanyName);
}

} // namespace velkor
