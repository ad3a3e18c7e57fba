#pragma once

#include <QWidget>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// The translation editor: the texts of a language in a grid of three columns (key, English
// text, translation), keys added and the file saved through the dictionary's editing
// operations. Created on first use by the main window's "Translation Editor" command.
class TfTranslationEditor : public QWidget {
    Q_OBJECT
public:
    explicit TfTranslationEditor(QWidget* parent = nullptr);

    QWidget* PanelTop = nullptr;
    QLabel* LabelLanguage = nullptr;
    QComboBox* cbLanguage = nullptr;
    QPushButton* btReload = nullptr;
    QPushButton* btSave = nullptr;
    QWidget* PanelGrid = nullptr;
    QTableWidget* sgTranslations = nullptr;
    QWidget* PanelBottom = nullptr;
    QLineEdit* edNewKey = nullptr;
    QPushButton* btAddKey = nullptr;
    QLabel* LabelStatus = nullptr;

    bool UnsavedChanges = false;
    // The language whose texts the grid holds: a save stores them under it, never under the
    // selector's newer choice.
    std::string GridLanguage;

    void FormShow();
    void cbLanguageChange();
    void btReloadClick();
    void btSaveClick();
    void btAddKeyClick();
    void sgTranslationsSetEditText(int row, int column);
    void FillLanguageList();
    void FillGrid();

    // Whether the operator's close of the program may go on: with unsaved edits, the editor's
    // question first ("Do you want to save changes?"). Yes saves (a failed save keeps the
    // program open), No drops the edits, Cancel keeps the program open.
    bool EditsLetClose();
    // For an end that cannot wait (a signal, the end of the desktop session): nobody is asked,
    // the edits are kept. They are saved where "Save Changes" saves them when it can, else
    // written beside the language file; standard error and the events log say where, or why
    // they are lost.
    void KeepEditsWithoutAsking();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void TellWhereEditsWent(const std::string& what);
    // Returns true when the edits reached the file; `reason` (when given) says why not.
    bool SaveGrid(std::string* reason = nullptr);
    // Ends the typing in a cell still open in its editor, so that its text counts.
    void CommitOpenCell();
    // The edited translations, written beside the language file under a name of their own;
    // the file's path, or empty with `error` saying why.
    std::string WriteEditsBesideLanguageFile(std::string* error);
    void SelectLanguage(const std::string& code);
    QString Cell(int row, int column) const;

    bool filling_ = false;
    // Rows whose translation was edited, and keys added: only those are stored.
    std::vector<int> editedRows_;
};

extern TfTranslationEditor* fTranslationEditor;
