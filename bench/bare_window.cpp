// The start-up baselines: the least a Qt Widgets program can show, an empty
// top-level window of the calculator's size (width and height in pixels as
// the first two arguments, 653 x 411 when none are given). With "text" as
// the third argument the window also shows one line of text in the form's
// font, which is what loading and using the font system alone costs.
// Closing the window ends the program.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 653;
    const int height = argc > 2 ? std::atoi(argv[2]) : 411;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(width, height);
    if (argc > 3 && std::strcmp(argv[3], "text") == 0) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(8);
        font.setBold(true);
        auto *label = new QLabel(QStringLiteral("Barrel Weight Calculator"), &window);
        label->setFont(font);
        label->move(10, 10);
    }
    window.show();
    return QApplication::exec();
}
