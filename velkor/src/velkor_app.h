#pragma once
// The application: the start-up sequence, the start directory and the path of
// "velkor.ini" for the whole run, and the configuration-file and path helpers
// the view uses.
//
// Texts of "velkor.ini" are Windows-1251 bytes, as the file holds them; paths
// are the system's own bytes.

#include "form_page_table.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <string>

namespace velkor {

class CMainFrame;
class FormPrinting;
class ViewDialogs;

// What the windows are built with; the tests put their own in.
struct AppServices {
    std::function<std::unique_ptr<FormPrinting>()> makePrinting;
    FormPageTable pages;
    std::shared_ptr<ViewDialogs> dialogs;

    static AppServices Defaults();
};

class CVelkorApp {
public:
    explicit CVelkorApp(AppServices services = AppServices::Defaults());
    ~CVelkorApp();
    CVelkorApp(const CVelkorApp&) = delete;
    CVelkorApp& operator=(const CVelkorApp&) = delete;

    // The start-up sequence; false ends the program. `arguments` are the
    // command line after the program's name (Qt's own options taken out).
    bool InitInstance(const QStringList& arguments);

    // The full path of a folder given relative to the start directory
    // (Windows-style separators allowed); the start directory itself when
    // that folder does not exist.
    std::string ResolveStartPath(const std::string& relPath) const;

    // "velkor.ini": a text (at most 259 characters, "" when absent) and an
    // integer (0 when absent).
    std::string GetIniString(const char* section, const char* key) const;
    int GetIniInt(const char* section, const char* key) const;
    bool WriteIniString(const char* section, const char* key, const char* text);
    bool WriteIniInt(const char* section, const char* key, int value);

    void OnAppAbout();

    const std::string& StartDirectory() const { return m_strStartDir; }
    const std::string& IniPath() const { return m_strIniPath; }
    CMainFrame* MainFrame() const { return m_frame.get(); }

private:
    // Started from a folder without the forms, the program says where it
    // looked for them and how it is meant to be started.
    void ReportMissingForms() const;

    std::string m_strStartDir;
    std::string m_strIniPath;
    AppServices m_services;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace velkor
