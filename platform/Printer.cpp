#include "platform/Printer.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "paper/PaperSize.h"
#include "platform/Control.h"
#include "platform/Desktop.h"
#include "platform/Dialog.h"
#include "platform/Profile.h"
#include "platform/QtSupport.h"
#include "store/FileNames.h"
#include "store/ReplacementFile.h"
#include "store/Windows1252.h"

namespace platform {

namespace {

bool systemPrinters = true;

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// A whole number from a profile or an edit field; fallback unless it is all digits and in range.
int NumberOr(const std::string& text, int fallback, int low, int high) {
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return fallback;
    }
    const int value = std::stoi(text);
    return value < low || value > high ? fallback : value;
}

std::string SettingsSection(const std::string& device, const std::string& port) {
    return device + "," + port;
}

// ---- Settings kept in win.ini ----

// The setup dialog's papers, in its order.
struct Paper {
    printing::PaperSize size;
    QPageSize::PageSizeId id;
};
constexpr Paper Papers[] = {{printing::PaperSize::Letter, QPageSize::Letter},
                            {printing::PaperSize::A4, QPageSize::A4},
                            {printing::PaperSize::Legal, QPageSize::Legal},
                            {printing::PaperSize::A5, QPageSize::A5}};
constexpr int Resolutions[] = {300, 600, 1200};

// A print queue's own default paper: its media as lpoptions lists it (the queue's default, or the
// user's own for that queue), else the default of its PPD as Qt reads it.
std::string QueueDefaultMedia(const std::string& queue) {
    QProcess lpoptions;
    lpoptions.start(QStringLiteral("lpoptions"), {QStringLiteral("-p"), ToQt(queue)});
    if (lpoptions.waitForStarted(5000) && lpoptions.waitForFinished(5000) &&
        lpoptions.exitStatus() == QProcess::NormalExit && lpoptions.exitCode() == 0) {
        const std::string media = printing::QueueMediaOption(lpoptions.readAllStandardOutput().toStdString());
        if (!media.empty()) {
            return media;
        }
    }
    const QPageSize size = QPrinterInfo::printerInfo(ToQt(queue)).defaultPageSize();
    return size.isValid() ? FromQt(size.key()) : std::string();
}

struct PageSettings {
    std::string paper;       // the paper printed on
    std::string systemPaper; // the paper the system gives this printer
    bool paperSet = false;   // the setup names a paper, which then stays whatever the system says
    bool landscape = false;
    int resolution = 300;
    int fontPoints = 12;

    static constexpr int MinimumFont = 4, MaximumFont = 72;

    // queue names the print queue of a spooler printer; a file printer has none.
    static PageSettings Read(const std::string& section, const std::string& queue = {}) {
        PageSettings settings;
        printing::PaperSources sources = printing::SystemPaperSources();
        if (!queue.empty() && systemPrinters) {
            sources.queueDefault = QueueDefaultMedia(queue);
        }
        settings.systemPaper = printing::PaperSizeName(printing::ChoosePaperSize(sources));
        sources.userSetting = GetProfileString(section, "Paper", "");
        settings.paperSet = printing::PaperSizeNamed(sources.userSetting).has_value();
        settings.paper = printing::PaperSizeName(printing::ChoosePaperSize(sources));
        settings.landscape = SameText(GetProfileString(section, "Orientation", "Portrait"), "Landscape");
        const int resolution =
            NumberOr(GetProfileString(section, "Resolution", ""), settings.resolution, 1, 9600);
        if (std::find(std::begin(Resolutions), std::end(Resolutions), resolution) != std::end(Resolutions)) {
            settings.resolution = resolution;
        }
        settings.fontPoints = NumberOr(GetProfileString(section, "FontSize", ""), settings.fontPoints,
                                       MinimumFont, MaximumFont);
        return settings;
    }

    // The paper is written only once the user has chosen one other than the system's: until then
    // the printer follows the system.
    bool Write(const std::string& section) const {
        return (!paperSet && paper == systemPaper ? true : WriteProfileString(section, "Paper", paper)) &&
               WriteProfileString(section, "Orientation", landscape ? "Landscape" : "Portrait") &&
               WriteProfileString(section, "Resolution", std::to_string(resolution)) &&
               WriteProfileString(section, "FontSize", std::to_string(fontPoints));
    }

    QPageSize::PageSizeId PageSizeId() const {
        const auto size = printing::PaperSizeNamed(paper);
        for (const Paper& known : Papers) {
            if (size == known.size) {
                return known.id;
            }
        }
        return QPageSize::Letter;
    }
};

// The text printer's page: its font height and printable height in its units. The defaults are
// a letter page at 300 dots per inch with a 10-point font.
struct TextSettings {
    int fontHeight = 40;
    int pageHeight = 3300;
    static constexpr int MaximumUnits = 32767;

    static TextSettings Read(const std::string& section) {
        TextSettings settings;
        settings.fontHeight =
            NumberOr(GetProfileString(section, "FontHeight", ""), settings.fontHeight, 1, MaximumUnits);
        settings.pageHeight =
            NumberOr(GetProfileString(section, "PageHeight", ""), settings.pageHeight, 1, MaximumUnits);
        return settings;
    }

    bool Write(const std::string& section) const {
        return WriteProfileString(section, "FontHeight", std::to_string(fontHeight)) &&
               WriteProfileString(section, "PageHeight", std::to_string(pageHeight));
    }
};

// ---- The output file of the ports "FILE:" and "FILE:path" ----

struct OutputFile {
    std::string path;
    bool cancelled = false;
};

OutputFile OutputFileOf(std::string_view port, const char* extension, Window* owner) {
    if (!StartsWithText(port, "FILE:")) {
        return {};
    }
    if (port.size() > 5) {
        return {std::string(port.substr(5)), false};
    }
    std::error_code error;
    FileDialogRequest request;
    request.owner = owner;
    request.save = true;
    request.title = "Print To File";
    request.directory = std::filesystem::current_path(error).string();
    request.fileName = std::string("*") + extension;
    request.flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    // A name given without an extension gets one; replacing a file of that longer name is asked
    // about here, since the dialog only asked about the name as typed.
    request.canClose = [owner, extension](const std::string& chosen) {
        const std::string extended = WithDefaultExtension(chosen, extension);
        if (extended == chosen) {
            return true;
        }
        std::error_code ignored;
        if (!std::filesystem::exists(extended, ignored)) {
            return true;
        }
        return MessageBox(owner,
                          std::filesystem::path(extended).filename().string() +
                              " already exists.\nDo you want to replace it?",
                          "Print To File", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    };
    FileDialogResult result = GetDesktop().RunFileDialog(request);
    if (result.code != IDOK || result.path.empty()) {
        return {{}, true};
    }
    return {WithDefaultExtension(result.path, extension), false};
}

// ---- Device contexts ----

// A printed file is written beside its target and takes its place only when the job ends well, so
// a failed or cut-off job leaves an earlier file of that name as it was. Both printers open their
// file by name.
std::unique_ptr<ReplacementFile> BeginOutput(const std::string& target) {
    try {
        return std::make_unique<ReplacementFile>(target, ReplacementOptions{.byName = true});
    } catch (const FileError&) {
        return nullptr;
    }
}

bool CommitOutput(ReplacementFile& output) {
    try {
        output.Commit();
    } catch (const FileError&) {
        return false;
    }
    return true;
}

// PDF files and the system's print queues, through Qt's printer. A page end is only noted: the
// next page begins with the next text, so that a job never ends on an empty page. A print queue
// gets its job only once something is drawn; a PDF file is made at STARTDOC, so that a file that
// cannot be written fails the job at once. A queue's job is a PDF file handed to the spooler with
// lp at ENDDOC, whose answer tells whether the job was taken (Qt's own hand-over drops it).
class QtPrinterDC : public PrinterDC {
public:
    // With a file, the job is a PDF file of that name; otherwise it goes to the printer set up.
    QtPrinterDC(const PageSettings& settings, std::string file)
        : printer(QPrinter::HighResolution), settings(settings), toFile(!file.empty()),
          path(std::move(file)) {
        SetPage();
        font = QFont(QStringLiteral("DejaVu Sans Mono"));
        font.setStyleHint(QFont::Monospace);
        font.setPointSize(settings.fontPoints);
    }

    QPrinter printer;

    // Prints to the system's queue of that name, on the paper of the settings, which already
    // follow the queue's own default unless the user chose another.
    void SendTo(const std::string& name) {
        queue = name;
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(ToQt(name));
        valid = printer.isValid();
        printer.setOutputFormat(QPrinter::PdfFormat);
        SetPage();
    }

    std::string FailureText() const override { return failure; }

    int Escape(int code, std::string_view data) override {
        switch (code) {
        case STARTDOC:
            printer.setDocName(ToQt(data));
            if (!queue.empty()) {
                spool = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                         QStringLiteral("/folianex-print-XXXXXX.pdf"));
                if (!valid || !spool->open()) {
                    return -1;
                }
                spool->close();
                printer.setOutputFileName(spool->fileName());
                return 1;
            }
            if (toFile) {
                output = BeginOutput(path);
                if (!output) {
                    return -1;
                }
                printer.setOutputFileName(ToQtPath(output->ScratchName()));
                return Begin() ? 1 : -1;
            }
            return printer.isValid() ? 1 : -1;
        case NEWFRAME:
            if (failed) {
                return -1;
            }
            pageEnded = true;
            return 1;
        case ENDDOC: {
            const bool drawn = painter.isActive();
            if (drawn && !painter.end()) {
                failed = true;
            }
            if (toFile && !failed && !(output && CommitOutput(*output))) {
                failed = true;
            }
            if (!queue.empty() && drawn && !failed && !Submit()) {
                failed = true;
            }
            return failed ? -1 : 1;
        }
        default:
            return -1;
        }
    }

    int TextHeight() const override {
        QFontMetrics metrics(font, const_cast<QPrinter*>(&printer));
        return metrics.ascent() + metrics.descent();
    }

    int DeviceCaps(int index) const override {
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        switch (index) {
        case HORZRES:
            return page.width();
        case VERTRES:
            return page.height();
        case LOGPIXELSX:
        case LOGPIXELSY:
            return printer.resolution();
        default:
            return 0;
        }
    }

    void TextOut(int x, int y, std::string_view text) override {
        if (!painter.isActive() && !Begin()) {
            return;
        }
        if (pageEnded) {
            pageEnded = false;
            if (!printer.newPage()) {
                failed = true;
                return;
            }
        }
        painter.drawText(x, y + QFontMetrics(font, &printer).ascent(), ToQt(text));
    }

private:
    void SetPage() {
        printer.setResolution(settings.resolution);
        printer.setPageSize(QPageSize(settings.PageSizeId()));
        printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }

    bool Begin() {
        if (failed || !painter.begin(&printer)) {
            failed = true;
            return false;
        }
        painter.setFont(font);
        painter.setPen(Qt::black);
        return true;
    }

    QPainter painter;
    QFont font;
    // Hands the finished PDF to the spooler; false, with the spooler's words, when it is refused.
    bool Submit() {
        QProcess lp;
        // The paper goes with the job too, so that the printer feeds the sheet the pages are laid
        // out for.
        lp.start(QStringLiteral("lp"),
                 {QStringLiteral("-d"), ToQt(queue), QStringLiteral("-t"), printer.docName(),
                  QStringLiteral("-o"), ToQt("media=" + settings.paper), QStringLiteral("--"),
                  spool->fileName()});
        if (!lp.waitForStarted()) {
            failure = "The print command lp could not be started.";
            return false;
        }
        lp.waitForFinished(60000);
        if (lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0) {
            return true;
        }
        std::string said = lp.readAllStandardError().trimmed().toStdString();
        // lp starts its words with its own name ("/usr/bin/lp: ").
        const std::size_t colon = said.find(": ");
        if (colon != std::string::npos && std::string_view(said).substr(0, colon).ends_with("lp")) {
            said.erase(0, colon + 2);
        }
        failure = said.empty() ? "The spooler refused the job." : said;
        return false;
    }

    PageSettings settings;
    bool toFile;
    std::string path;
    std::unique_ptr<ReplacementFile> output; // from STARTDOC to ENDDOC
    std::string queue;
    bool valid = true;
    std::unique_ptr<QTemporaryFile> spool;
    std::string failure;
    bool pageEnded = false;
    bool failed = false;
};

class TextPrinterDC : public PrinterDC {
public:
    TextPrinterDC(const TextSettings& settings, std::string path)
        : settings(settings), path(std::move(path)) {}

    int Escape(int code, std::string_view) override {
        switch (code) {
        case STARTDOC: {
            output = BeginOutput(path);
            if (!output) {
                return -1;
            }
            out.open(output->ScratchName(), std::ios::binary | std::ios::trunc);
            return out ? 1 : -1;
        }
        case NEWFRAME:
            out << "\f\n";
            return out.flush() ? 1 : -1;
        case ENDDOC:
            out.close();
            return out && output && CommitOutput(*output) ? 1 : -1;
        default:
            return -1;
        }
    }

    int TextHeight() const override { return settings.fontHeight; }

    int DeviceCaps(int index) const override {
        switch (index) {
        case HORZRES:
            return settings.pageHeight * 17 / 22; // the width of a letter page
        case VERTRES:
            return settings.pageHeight;
        default:
            return 0;
        }
    }

    void TextOut(int, int, std::string_view text) override { out << Windows1252ToUtf8(text) << '\n'; }

private:
    TextSettings settings;
    std::string path;
    std::unique_ptr<ReplacementFile> output; // from STARTDOC to ENDDOC
    std::ofstream out;
};

// ---- Setup dialogs ----

enum : int {
    PaperBox = 101,
    PortraitButton = 102,
    LandscapeButton = 103,
    ResolutionBox = 104,
    FontSizeEdit = 105,
    FontHeightEdit = 101,
    PageHeightEdit = 102,
};

class PageSetupDialog : public Dialog {
public:
    PageSetupDialog(Window* owner, const std::string& device, PageSettings& settings)
        : Dialog(owner, "PRNSETUP"), device(device), settings(settings) {}

protected:
    void SetupWindow() override {
        Dialog::SetupWindow();
        SetCaption("Setup: " + device);
        auto& paper = ItemAs<ComboBox>(PaperBox);
        for (const Paper& known : Papers) {
            paper.AddString(std::string(printing::PaperSizeName(known.size)));
        }
        paper.SetCurrentSelection(paper.FindStringExact(settings.paper));
        ItemAs<Button>(settings.landscape ? LandscapeButton : PortraitButton).SetChecked(true);
        auto& resolution = ItemAs<ComboBox>(ResolutionBox);
        for (int dpi : Resolutions) {
            resolution.AddString(std::to_string(dpi));
        }
        resolution.SetCurrentSelection(resolution.FindStringExact(std::to_string(settings.resolution)));
        SetItemText(FontSizeEdit, std::to_string(settings.fontPoints));
    }

    bool CanClose() override {
        const int points =
            NumberOr(ItemText(FontSizeEdit, 8), 0, PageSettings::MinimumFont, PageSettings::MaximumFont);
        if (points == 0) {
            MessageBox(this, "The font size must be a number from 4 to 72.", Caption(),
                       MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        auto& paper = ItemAs<ComboBox>(PaperBox);
        if (paper.CurrentSelection() >= 0) {
            settings.paper = paper.ItemText(paper.CurrentSelection());
        }
        settings.landscape = ItemAs<Button>(LandscapeButton).IsChecked();
        auto& resolution = ItemAs<ComboBox>(ResolutionBox);
        if (resolution.CurrentSelection() >= 0) {
            settings.resolution = std::stoi(resolution.ItemText(resolution.CurrentSelection()));
        }
        settings.fontPoints = points;
        return true;
    }

private:
    std::string device;
    PageSettings& settings;
};

class TextSetupDialog : public Dialog {
public:
    TextSetupDialog(Window* owner, const std::string& device, TextSettings& settings)
        : Dialog(owner, "TXTSETUP"), device(device), settings(settings) {}

protected:
    void SetupWindow() override {
        Dialog::SetupWindow();
        SetCaption("Setup: " + device);
        SetItemText(FontHeightEdit, std::to_string(settings.fontHeight));
        SetItemText(PageHeightEdit, std::to_string(settings.pageHeight));
    }

    bool CanClose() override {
        const int font = NumberOr(ItemText(FontHeightEdit, 8), 0, 1, TextSettings::MaximumUnits);
        const int page = NumberOr(ItemText(PageHeightEdit, 8), 0, 1, TextSettings::MaximumUnits);
        if (font == 0 || page == 0) {
            MessageBox(this, "Heights must be numbers from 1 to 32767.", Caption(),
                       MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        settings.fontHeight = font;
        settings.pageHeight = page;
        return true;
    }

private:
    std::string device;
    TextSettings& settings;
};

// ---- The drivers ----

void PageDeviceMode(Window* owner, const std::string& device, const std::string& port,
                    const std::string& queue) {
    const std::string section = SettingsSection(device, port);
    PageSettings settings = PageSettings::Read(section, queue);
    if (PageSetupDialog(owner, device, settings).Execute() == IDOK) {
        settings.Write(section);
    }
}

void PdfDeviceMode(Window* owner, DriverLibrary, const std::string& device, const std::string& port) {
    PageDeviceMode(owner, device, port, {});
}

// A spooler printer's device is the name of its queue.
void SpoolerDeviceMode(Window* owner, DriverLibrary, const std::string& device, const std::string& port) {
    PageDeviceMode(owner, device, port, device);
}

void TextDeviceMode(Window* owner, DriverLibrary, const std::string& device, const std::string& port) {
    const std::string section = SettingsSection(device, port);
    TextSettings settings = TextSettings::Read(section);
    if (TextSetupDialog(owner, device, settings).Execute() == IDOK) {
        settings.Write(section);
    }
}

CreatedDC CreatePdfDC(const std::string& device, std::string_view port, Window* owner) {
    OutputFile file = OutputFileOf(port, ".pdf", owner);
    if (file.path.empty()) {
        return {nullptr, file.cancelled};
    }
    auto dc = std::make_unique<QtPrinterDC>(PageSettings::Read(SettingsSection(device, std::string(port))),
                                            file.path);
    dc->printer.setOutputFormat(QPrinter::PdfFormat);
    return {std::move(dc), false};
}

CreatedDC CreateTextDC(const std::string& device, std::string_view port, Window* owner) {
    OutputFile file = OutputFileOf(port, ".txt", owner);
    if (file.path.empty()) {
        return {nullptr, file.cancelled};
    }
    return {std::make_unique<TextPrinterDC>(TextSettings::Read(SettingsSection(device, std::string(port))),
                                            file.path),
            false};
}

CreatedDC CreateSpoolerDC(const std::string& device, std::string_view port, Window*) {
    if (!systemPrinters || QPrinterInfo::printerInfo(ToQt(device)).isNull()) {
        return {};
    }
    auto dc = std::make_unique<QtPrinterDC>(
        PageSettings::Read(SettingsSection(device, std::string(port)), device), "");
    dc->SendTo(device);
    return {std::move(dc), false};
}

struct Driver {
    const char* name; // without extension
    CreatedDC (*create)(const std::string& device, std::string_view port, Window* owner);
    DeviceModeEntry deviceMode;
    bool system;
};

constexpr Driver Drivers[] = {
    {"PDF", &CreatePdfDC, &PdfDeviceMode, false},
    {"TEXT", &CreateTextDC, &TextDeviceMode, false},
    {"SPOOLER", &CreateSpoolerDC, &SpoolerDeviceMode, true},
};
constexpr int DriverCount = static_cast<int>(std::size(Drivers));

const Driver* DriverOf(DriverLibrary library) {
    return library >= 1 && library <= DriverCount ? &Drivers[library - 1] : nullptr;
}

// Profile names cannot hold these; a print queue whose name has one is not offered.
bool UsableName(const std::string& name) {
    return !name.empty() && name.find_first_of(",=[];\r\n") == std::string::npos && name.front() != ' ' &&
           name.back() != ' ';
}

} // namespace

CreatedDC CreateDC(std::string_view driver, std::string_view device, std::string_view port, Window* owner) {
    for (const Driver& known : Drivers) {
        if (SameText(driver, known.name)) {
            return known.create(std::string(device), port, owner);
        }
    }
    return {};
}

DriverLibrary LoadDriverLibrary(std::string_view fileName) {
    for (int i = 0; i < DriverCount; ++i) {
        if (SameText(fileName, std::string(Drivers[i].name) + ".DRV") &&
            (systemPrinters || !Drivers[i].system)) {
            return i + 1;
        }
    }
    return 0;
}

DeviceModeEntry FindDriverEntry(DriverLibrary library, std::string_view entry) {
    const Driver* driver = DriverOf(library);
    return driver && entry == "DeviceMode" ? driver->deviceMode : nullptr;
}

void FreeDriverLibrary(DriverLibrary) {}

std::vector<std::string> GetProfileKeys(std::string_view section) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : GetProfileSection(section)) {
        keys.push_back(key);
    }
    return keys;
}

void EnsurePrinterProfile() {
    if (!GetProfileString("windows", "device", "").empty() || !GetProfileSection("devices").empty()) {
        return;
    }
    std::string defaultDevice = std::string(PdfPrinterName) + ",PDF,FILE:";
    if (systemPrinters) {
        const QString systemDefault = QPrinterInfo::defaultPrinterName();
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
            const std::string name = FromQt(info.printerName());
            if (UsableName(name)) {
                WriteProfileString("devices", name, "SPOOLER,SPOOL:");
                if (info.printerName() == systemDefault) {
                    defaultDevice = name + ",SPOOLER,SPOOL:";
                }
            }
        }
    }
    WriteProfileString("devices", PdfPrinterName, "PDF,FILE:");
    WriteProfileString("windows", "device", defaultDevice);
}

void UseSystemPrinters(bool use) {
    systemPrinters = use;
}

} // namespace platform
