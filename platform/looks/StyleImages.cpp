// The reader is a static plugin of the program's own.
#define QT_STATICPLUGIN

#include "StyleImages.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QIODevice>
#include <QScopedValueRollback>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>

#include <memory>

// Styles name their images by file (the group box frame of Fusion, the
// menu bar's overflow arrow of every style that takes its icons from the
// common style, a message box's icon). Given a file name alone, the
// toolkit's image reader asks a plugin that claims the file's suffix, and
// else offers the file to every installed image-format plugin before its own
// PNG reader: each plugin is loaded for that, the SVG library with one. The
// plugin below claims "png" and reads the file with the toolkit's own PNG
// reader, named as the format, so that nothing is guessed and nothing else
// loaded. The reader's order (a suffix's plugin first; with the format named
// and detection off, only that format's plugin and the built-in reader) is
// the documented one of QImageReader, checked on Qt 6.4.2, 6.8.2 and 6.11.2; were it to change,
// tst_platform's groupBoxIsDrawnWithoutImagePlugins and
// menuBarIsMadeWithoutImagePlugins fail.
namespace {

// Set while the handler below asks the toolkit for its built-in reader, so
// that the plugin does not claim the file a second time.
thread_local bool askingBuiltIn = false;

class PngHandler final : public QImageIOHandler {
public:
    bool canRead() const override
    {
        if (!device() || device()->peek(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
            return false;
        setFormat("png");
        return true;
    }

    bool read(QImage *image) override
    {
        QImageReader *inner = builtIn();
        const QScopedValueRollback asking(askingBuiltIn, true);
        return inner->read(image);
    }

    bool supportsOption(ImageOption option) const override
    {
        return option == Size || option == ImageFormat || option == Description;
    }

    QVariant option(ImageOption option) const override
    {
        QImageReader *inner = builtIn();
        const QScopedValueRollback asking(askingBuiltIn, true);
        switch (option) {
        case Size:
            return inner->size();
        case ImageFormat:
            return inner->imageFormat();
        case Description: {
            // "key: value" pairs, each ended by an empty line, as the
            // reader parses them back.
            QString text;
            const QStringList keys = inner->textKeys();
            for (const QString &key : keys)
                text += key + QStringLiteral(": ") + inner->text(key) + QStringLiteral("\n\n");
            return text;
        }
        default:
            return {};
        }
    }

private:
    // One reader over the device for all calls, so that the header it has
    // read is not read again from a moved position.
    QImageReader *builtIn() const
    {
        if (!m_builtIn) {
            m_builtIn = std::make_unique<QImageReader>(device(), QByteArrayLiteral("png"));
            m_builtIn->setAutoDetectImageFormat(false);
        }
        return m_builtIn.get();
    }

    mutable std::unique_ptr<QImageReader> m_builtIn;
};

class PngReaderPlugin final : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "PngReader.json")

public:
    Capabilities capabilities(QIODevice *, const QByteArray &format) const override
    {
        if (askingBuiltIn || format.compare("png", Qt::CaseInsensitive) != 0)
            return {};
        return CanRead;
    }

    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        auto *handler = new PngHandler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? QByteArrayLiteral("png") : format);
        return handler;
    }
};

} // namespace

// Made by moc with the plugin, below.
extern const QStaticPlugin qt_static_plugin_PngReaderPlugin();

void UseOwnPngReader()
{
    static const bool registered = [] {
        qRegisterStaticPluginFunction(qt_static_plugin_PngReaderPlugin());
        return true;
    }();
    (void)registered;
}

#include "StyleImages.moc"
