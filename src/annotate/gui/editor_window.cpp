/*
 * Edits one picture in a window of its own: it owns an EditorSession and wires the tool bar's
 * signals into it, repainting the view and updating Undo and Redo after each change. Done flattens
 * the session off the window's thread and keeps the result; Cancel asks before it discards
 * changes. Both end in Finish, which saves the tool settings to the key-value store, emits
 * finished and closes. PrepareToShow sizes the window and chooses the opening zoom before the
 * first show, making a small smoothed copy while the window buffer is prepared; showEvent chooses
 * the zoom itself when PrepareToShow did not run.
 */
#include "annotate/gui/editor_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "annotate/gui/editor_tool_bar.h"
#include "annotate/gui/editor_view.h"
#include "annotate/gui/flatten.h"
#include "annotate/gui/picture_image.h"
#include "annotate/gui/window_buffer.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"
#include "support/errors.h"
#include "support/file_io.h"

namespace quill {

namespace {

// The store section that holds the tool settings between editors.
constexpr const char* kStyleSection = "Editor";
constexpr int kSavedJpegQuality = 92;

ToolSettings LoadStyles(const KeyValueStore& store) {
    std::map<std::string, std::string> entries;
    // The names come from the default settings' Save, so only known names are read; a name missing
    // from the store stays out of `entries`.
    for (const auto& [name, value] : ToolSettings().Save()) {
        if (const std::optional<std::string> stored = store.Read(kStyleSection, name)) {
            entries[name] = *stored;
        }
    }
    return ToolSettings::Load(entries);
}

}  // namespace

EditorWindow::EditorWindow(std::shared_ptr<const Bitmap> picture, const QString& name,
                           KeyValueStore& store, Waiter& waiter, QWidget* parent)
    : QWidget(parent, Qt::Window),
      store_(store),
      waiter_(waiter),
      name_(name),
      picture_(PictureImage(*picture)) {
    setObjectName(QStringLiteral("EditorWindow"));
    setWindowTitle(QStringLiteral("Edit - %1").arg(name));
    session_ = std::make_unique<EditorSession>(std::move(picture), LoadStyles(store), metrics_);

    toolBar_ = new EditorToolBar(this);
    view_ = new EditorView(*session_, picture_, waiter_, this);
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setObjectName(QStringLiteral("zoomLabel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(view_, 1);
    bottomRow_ = new QHBoxLayout;
    bottomRow_->setContentsMargins(6, 4, 6, 4);
    bottomRow_->addWidget(zoomLabel_);
    layout->addLayout(bottomRow_);
    AddActions();

    connect(toolBar_, &EditorToolBar::toolChosen, this, &EditorWindow::ChooseTool);
    connect(toolBar_, &EditorToolBar::styleChanged, this, &EditorWindow::ChangeStyle);
    connect(view_, &EditorView::edited, this, &EditorWindow::Refresh);
    connect(view_, &EditorView::zoomChanged, this, [this](double zoom) {
        zoomLabel_->setText(QStringLiteral(" %1%").arg(qRound(zoom * 100)));
    });
    // Starts on Arrow, which also shows Arrow as chosen in the tool bar.
    ChooseTool(ToolKind::Arrow);
    view_->setFocus();
}

EditorWindow::~EditorWindow() {
    // The view draws the picture and the session, members that go before the child widgets.
    delete view_;
}

QAction* EditorWindow::AddAction(const QString& caption, const QList<QKeySequence>& keys,
                                 const std::function<void()>& run) {
    // Owned by the window. A shortcut works only once the action is added to a widget, which
    // AddActions does at its end.
    auto* action = new QAction(caption, this);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, run);
    return action;
}

void EditorWindow::AddActions() {
    undo_ =
        AddAction(QStringLiteral("Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { Undo(); });
    undo_->setObjectName(QStringLiteral("undoAction"));
    redo_ = AddAction(
        QStringLiteral("Redo"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
        [this] { Redo(); });
    redo_->setObjectName(QStringLiteral("redoAction"));
    QAction* zoomIn =
        AddAction(QStringLiteral("Zoom in"),
                  {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                  [this] { view_->ZoomIn(); });
    QAction* zoomOut =
        AddAction(QStringLiteral("Zoom out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                  [this] { view_->ZoomOut(); });
    QAction* actual = AddAction(QStringLiteral("100%"), {QKeySequence(Qt::CTRL | Qt::Key_0)},
                                [this] { view_->ZoomToActualSize(); });
    actual->setToolTip(QStringLiteral("One picture pixel per screen pixel (Ctrl+0)"));
    QAction* fit = AddAction(QStringLiteral("Fit"), {}, [this] { view_->ZoomToFit(); });
    fit->setToolTip(QStringLiteral("The whole picture in the window"));
    QAction* save = AddAction(QStringLiteral("Save a copy..."),
                              {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { SaveCopy(); });
    QAction* copy = AddAction(QStringLiteral("Copy"), {QKeySequence(Qt::CTRL | Qt::Key_C)},
                              [this] { CopyToClipboard(); });
    copy->setToolTip(QStringLiteral("Copy the edited picture (Ctrl+C)"));
    QAction* cancel =
        AddAction(QStringLiteral("Cancel"), {QKeySequence(Qt::Key_Escape)}, [this] { Cancel(); });
    cancel->setObjectName(QStringLiteral("cancelAction"));
    QAction* done =
        AddAction(QStringLiteral("Done"),
                  {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, [this] { Done(); });
    done->setObjectName(QStringLiteral("doneAction"));
    done->setToolTip(QStringLiteral("Finish editing (Enter)"));

    toolBar_->addSeparator();
    toolBar_->addActions({undo_, redo_});
    // Below the picture, always in sight: the zoom, and the buttons that end the editor.
    for (QAction* action : {fit, actual}) {
        bottomRow_->addWidget(Button(action));
    }
    bottomRow_->addStretch(1);
    bottomRow_->addWidget(Button(cancel));
    QToolButton* doneButton = Button(done);
    doneButton->setObjectName(QStringLiteral("doneButton"));
    bottomRow_->addWidget(doneButton);
    // Added to the window, so their shortcuts work wherever focus is in it; EditorView's
    // ShortcutOverride keeps them from keys meant for the text being typed.
    addActions({undo_, redo_, fit, actual, cancel, done});
    // Shortcuts without a button of their own.
    addActions({zoomIn, zoomOut, save, copy});
}

QToolButton* EditorWindow::Button(QAction* action) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

void EditorWindow::ChooseTool(ToolKind tool) {
    // The session first, then the tool bar without a signal back. The view repaints whatever the
    // change of tool left dirty, and Refresh updates Undo and Redo.
    session_->SetTool(tool);
    toolBar_->Show(tool, session_->Style());
    view_->RepaintChanges();
    Refresh();
}

void EditorWindow::ChangeStyle(const ToolStyle& style) {
    session_->SetStyle(style);
    view_->RepaintChanges();
    Refresh();
}

void EditorWindow::Undo() {
    // Repaints only when there was a step to undo; Refresh runs either way.
    if (session_->Undo()) {
        view_->RepaintChanges();
    }
    Refresh();
}

void EditorWindow::Redo() {
    if (session_->Redo()) {
        view_->RepaintChanges();
    }
    Refresh();
}

void EditorWindow::Refresh() {
    if (toolBar_->Shown() != session_->Tool()) {  // the session changed tools itself
        toolBar_->Show(session_->Tool(), session_->Style());
    }
    undo_->setEnabled(session_->CanUndo());
    redo_->setEnabled(session_->CanRedo());
}

void EditorWindow::SaveCopy() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // For "shot.final.png" the suggestion is "shot.final-edited.png" in the user's pictures
    // folder.
    const QString suggested = documents + QLatin1Char('/') + QFileInfo(name_).completeBaseName() +
                              QStringLiteral("-edited.png");
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save a copy"), suggested,
        QStringLiteral("PNG picture (*.png);;JPEG picture (*.jpg *.jpeg)"));
    if (path.isEmpty()) {
        return;
    }
    try {
        const Bitmap flat = FlattenNow();
        const QString suffix = QFileInfo(path).suffix().toLower();
        // Only a .jpg or .jpeg suffix saves JPEG; any other path is written as PNG.
        const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
        WriteFileAtomic(path.toStdString(),
                        jpeg ? EncodeJpeg(flat, kSavedJpegQuality) : EncodePng(flat));
    } catch (const QuillError& e) {
        QMessageBox::warning(
            this, QStringLiteral("Save a copy"),
            QStringLiteral("The copy was not saved: %1").arg(QString::fromStdString(e.what())));
    }
}

void EditorWindow::CopyToClipboard() {
    const Bitmap flat = FlattenNow();
    QApplication::clipboard()->setImage(PictureImage(flat).copy());
}

Bitmap EditorWindow::FlattenNow() {
    session_->SetTool(session_->Tool());  // ends typing: the text being typed counts
    view_->RepaintChanges();
    // Disabled while the flatten runs off the thread, so no input changes the session meanwhile.
    setEnabled(false);
    Bitmap flat = waiter_.RunOffThread([this] { return Flatten(*session_); });
    setEnabled(true);
    return flat;
}

void EditorWindow::Done() {
    // A second Done, or a Done after Cancel, does nothing.
    if (finished_) {
        return;
    }
    session_->SetTool(session_->Tool());  // ends typing: the text being typed counts
    // Out of sight at once, whatever the picture's size; it takes no input meanwhile.
    hide();
    Finish(waiter_.RunOffThread([this] { return Flatten(*session_); }));
}

bool EditorWindow::Cancel() {
    if (finished_) {
        return true;
    }
    // An unchanged session closes without asking; false means the user chose to keep editing.
    if (session_->Changed() &&
        QMessageBox::question(this, windowTitle(), QStringLiteral("Discard what you drew?"),
                              QMessageBox::Discard | QMessageBox::Cancel,
                              QMessageBox::Cancel) != QMessageBox::Discard) {
        return false;
    }
    Finish(std::nullopt);
    return true;
}

void EditorWindow::Finish(std::optional<Bitmap> picture) {
    // Set before close(), so that closeEvent accepts without asking again.
    finished_ = true;
    result_ = std::move(picture);
    SaveStyles();
    emit finished();
    close();
}

void EditorWindow::SaveStyles() {
    try {
        for (const auto& [name, value] : session_->Settings().Save()) {
            store_.Write(kStyleSection, name, value);
        }
        store_.Flush();
    } catch (const QuillError&) {
        // The styles are a convenience: a store that cannot be written loses only them.
    }
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // The window's own close button goes through Cancel, and its question, unless the editor
    // already finished.
    if (finished_ || Cancel()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void EditorWindow::PrepareToShow() {
    resize(sizeHint());
    // The layout is activated so that the view has its final size before OpeningFor measures it;
    // placed_ then makes showEvent skip its own choice.
    layout()->activate();
    const EditorView::Opening opening = view_->OpeningFor();
    // A small copy is quick to make and saves the first paint scaling the whole picture; a
    // large one would hold the window back longer than it saves.
    QImage scaled;
    PrepareWindowBuffer(*this, waiter_, [&] {
        if (EditorView::SmallCopy(opening.zoom)) {
            scaled = EditorView::ScaledCopy(session_->Picture(), opening.zoom);
        }
    });
    view_->Open(opening, std::move(scaled));
    placed_ = true;
}

void EditorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_) {
        return;
    }
    placed_ = true;
    layout()->activate();
    const double ratio = view_->devicePixelRatioF();
    // Compares the picture in device pixels with the viewport's size after layout: 100% when it
    // fits, fit otherwise.
    const bool fits = picture_.width() <= view_->viewport()->width() * ratio &&
                      picture_.height() <= view_->viewport()->height() * ratio;
    if (fits) {
        view_->ZoomToActualSize();
    } else {
        view_->ZoomToFit();
    }
}

QSize EditorWindow::sizeHint() const {
    const QScreen* screen = this->screen();
    const double ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    // The picture in logical pixels, rounded up: 1920x1080 at ratio 2 gives 960x540, before the
    // tool bar, the bottom row and 4 pixels are added.
    const QSize picture(static_cast<int>(std::ceil(picture_.width() / ratio)),
                        static_cast<int>(std::ceil(picture_.height() / ratio)));
    const QSize chrome(0, toolBar_->sizeHint().height() + bottomRow_->sizeHint().height());
    // Wide enough for the whole tool bar where the screen allows.
    QSize wanted =
        (picture + chrome + QSize(4, 4)).expandedTo(QSize(toolBar_->sizeHint().width(), 480));
    if (screen != nullptr) {
        // Never more than 90% of the screen's available size, whatever the picture's size.
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.9);
    }
    return wanted;
}

}  // namespace quill
