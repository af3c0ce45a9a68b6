// SPDX-License-Identifier: MIT
#include "platform/vcl/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace vcl {

namespace {

// "Polish Format Map|*.mp" becomes "Polish Format Map (*.mp)".
QStringList NameFilters(const std::string& filter) {
    // A filter "Maps|*.mp;*.txt|All|*" splits into four parts and yields "Maps (*.mp *.txt)" and
    // "All (*)". An empty filter splits into one empty part, so the loop below never runs and the
    // list stays empty.
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken two at a time; a last description without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

bool IsPattern(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

} // namespace

TFileDialog::TFileDialog(TComponent* owner, bool save) : TComponent(owner), save_(save) {}

bool TFileDialog::Execute() {
    // No title of its own: the titles the desktop's dialogs show by default.
    QFileDialog dialog(QApplication::activeWindow(), save_ ? QStringLiteral("Save As")
                                                           : QStringLiteral("Open"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user confirm a name that does not exist yet, in both modes.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = NameFilters(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    dialog.setDefaultSuffix(QString::fromStdString(DefaultExt));
    const QString start = QString::fromStdString(FileName);
    // A pattern would otherwise be split into folder and name and be offered as the selected file.
    if (!start.isEmpty() && !IsPattern(start)) {
        const QFileInfo info(start);
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    // Cancelling leaves FileName as it was, so the caller's starting value survives.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    FileName = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath().toStdString();
    return true;
}

} // namespace vcl
