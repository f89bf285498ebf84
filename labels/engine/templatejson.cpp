/*
 * Maps a LabelTemplate to a JSON object with "name", "paper", "sheet" and "elements" keys, and
 * back. Reading goes through Reader objects that share one problem string. Each key is checked for
 * type and range, and a missing key keeps whatever value the target already held. Only the first
 * bad key is reported, named together with its context. read fills the layout from the paper and
 * sheet objects, then reads elements one by one and stops at the first bad one. write emits every
 * key that read looks for, with enum values as the names in the pair tables here and in
 * LabelElement.
 */
#include "templatejson.h"

#include <QJsonArray>
#include <array>
#include <utility>

namespace {

// Reads keys of one JSON object, remembering the first problem; a missing key keeps the default.
class Reader
{
public:
    // All Readers of one read call write to the caller's problem string, which must outlive them.
    Reader(const QJsonObject &object, QString context, QString *problem)
        : m_object(object), m_context(std::move(context)), m_problem(problem)
    { }

    // The default bounds are ±1e6. A key that is present but is not a number, or lies outside
    // [min, max], fails and leaves *value unchanged.
    void number(const char *key, double *value, double min = -1e6, double max = 1e6)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isDouble() || v.toDouble() < min || v.toDouble() > max)
            return fail(key);
        *value = v.toDouble();
    }
    // Reuses number() for the type and range check, then refuses fractions: 90.5 fails and 90.0
    // passes. A missing key keeps *value, which is already whole.
    void integer(const char *key, int *value, int min, int max)
    {
        double d = *value;
        number(key, &d, min, max);
        if (d != static_cast<int>(d))
            return fail(key);
        *value = static_cast<int>(d);
    }
    void boolean(const char *key, bool *value)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isBool())
            return fail(key);
        *value = v.toBool();
    }
    void text(const char *key, QString *value)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isString())
            return fail(key);
        *value = v.toString();
    }
    void color(const char *key, QColor *value, bool emptyAllowed)
    {
        // Seeding with the current colour as #AARRGGBB means a missing key keeps it. An empty
        // string clears the colour only where emptyAllowed is set; otherwise QColor::fromString
        // rejects it and the key fails.
        QString name = value->isValid() ? value->name(QColor::HexArgb) : QString();
        text(key, &name);
        if (name.isEmpty() && emptyAllowed) {
            *value = QColor();
            return;
        }
        const QColor c = QColor::fromString(name);
        if (!c.isValid())
            return fail(key);
        *value = c;
    }
    template <typename Enum, std::size_t N>
    void choice(const char *key, Enum *value, const std::array<std::pair<Enum, const char *>, N> &names)
    {
        // Seeded with the current value's name, so a missing key keeps it; a name not in the table
        // fails.
        QString name;
        for (const auto &[e, n] : names)
            if (e == *value)
                name = QLatin1String(n);
        text(key, &name);
        for (const auto &[e, n] : names)
            if (name == QLatin1String(n)) {
                *value = e;
                return;
            }
        fail(key);
    }
    // Only the first failure is kept, so checks that run after it cannot overwrite the message
    // naming the first bad key.
    void fail(const char *key)
    {
        if (m_problem->isEmpty())
            *m_problem = QStringLiteral("%1의 \"%2\" 값이 잘못되었습니다").arg(m_context, QLatin1String(key));
    }

private:
    QJsonObject m_object;
    QString m_context;
    QString *m_problem;
};

using E = LabelElement;
// These names are the only ones read accepts and write emits. An enum value missing here would be
// written as an empty string, which read then refuses.
constexpr std::array shapeNames{std::pair{SheetLayout::Shape::Rectangle, "rectangle"},
                                std::pair{SheetLayout::Shape::RoundedRectangle, "roundedRectangle"},
                                std::pair{SheetLayout::Shape::Ellipse, "ellipse"}};
constexpr std::array hAlignNames{std::pair{E::HAlign::Left, "left"}, std::pair{E::HAlign::Center, "center"},
                                 std::pair{E::HAlign::Right, "right"}};
constexpr std::array vAlignNames{std::pair{E::VAlign::Top, "top"}, std::pair{E::VAlign::Middle, "middle"},
                                 std::pair{E::VAlign::Bottom, "bottom"}};

template <typename Enum, std::size_t N>
QString nameOf(Enum value, const std::array<std::pair<Enum, const char *>, N> &names)
{
    for (const auto &[e, n] : names)
        if (e == value)
            return QLatin1String(n);
    return {};
}

// Reads one array entry into *element, starting from the LabelElement defaults. index is 0-based
// but shown 1-based in the context.
bool readElement(const QJsonValue &value, int index, LabelElement *element, QString *problem)
{
    const QString context = QStringLiteral("요소 %1").arg(index + 1);
    if (!value.isObject()) {
        *problem = QStringLiteral("%1이(가) 객체가 아닙니다").arg(context);
        return false;
    }
    const QJsonObject o = value.toObject();
    Reader r(o, context, problem);
    // kind is required: a missing or unknown kind gives a name that matches nothing, and the
    // element fails at once.
    if (!E::kindFromName(o.value(QStringLiteral("kind")).toString(), &element->kind)) {
        r.fail("kind");
        return false;
    }
    // Width and height start at -1 so that a missing one fails, while x and y default to 0.
    double x = 0, y = 0, w = -1, h = -1;
    r.number("x", &x);
    r.number("y", &y);
    r.number("width", &w, 0);
    r.number("height", &h, 0);
    if (w < 0 || h < 0)
        r.fail(w < 0 ? "width" : "height");
    element->box = QRectF(x, y, w, h);
    // A range of 0 to 270 plus the multiple-of-90 check leaves exactly 0, 90, 180 and 270.
    r.integer("rotation", &element->rotation, 0, 270);
    if (element->rotation % 90 != 0)
        r.fail("rotation");
    r.text("text", &element->text);
    r.text("field", &element->field);
    r.text("fontFamily", &element->fontFamily);
    r.number("fontSize", &element->fontSize, 1, 500);
    r.boolean("bold", &element->bold);
    r.boolean("italic", &element->italic);
    r.color("color", &element->color, false);
    r.color("fill", &element->fillColor, true);
    r.number("lineWidth", &element->lineWidth, 0, 100);
    r.choice("align", &element->hAlign, hAlignNames);
    r.choice("valign", &element->vAlign, vAlignNames);
    // Seeded with the default's name, so a missing key keeps Code128 and an unknown name fails.
    QString symbology = E::symbologyName(element->symbology);
    r.text("symbology", &symbology);
    if (!E::symbologyFromName(symbology, &element->symbology))
        r.fail("symbology");
    r.boolean("showText", &element->showText);
    QString picture;
    r.text("picture", &picture);
    // An empty string means no picture, which matches what writeElement emits for an element
    // without one.
    if (!picture.isEmpty()) {
        auto decoded = QByteArray::fromBase64Encoding(picture.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            r.fail("picture");
        element->picture = *decoded;
    }
    // Succeeds only if no problem has been recorded, whether by this element or earlier.
    return problem->isEmpty();
}

QJsonObject writeElement(const LabelElement &e)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), E::kindName(e.kind));
    o.insert(QStringLiteral("x"), e.box.x());
    o.insert(QStringLiteral("y"), e.box.y());
    o.insert(QStringLiteral("width"), e.box.width());
    o.insert(QStringLiteral("height"), e.box.height());
    o.insert(QStringLiteral("rotation"), e.rotation);
    o.insert(QStringLiteral("text"), e.text);
    o.insert(QStringLiteral("field"), e.field);
    o.insert(QStringLiteral("fontFamily"), e.fontFamily);
    o.insert(QStringLiteral("fontSize"), e.fontSize);
    o.insert(QStringLiteral("bold"), e.bold);
    o.insert(QStringLiteral("italic"), e.italic);
    o.insert(QStringLiteral("color"), e.color.name(QColor::HexArgb));
    // An invalid fill is written as an empty string, which read turns back into no fill.
    o.insert(QStringLiteral("fill"), e.fillColor.isValid() ? e.fillColor.name(QColor::HexArgb) : QString());
    o.insert(QStringLiteral("lineWidth"), e.lineWidth);
    o.insert(QStringLiteral("align"), nameOf(e.hAlign, hAlignNames));
    o.insert(QStringLiteral("valign"), nameOf(e.vAlign, vAlignNames));
    o.insert(QStringLiteral("symbology"), E::symbologyName(e.symbology));
    o.insert(QStringLiteral("showText"), e.showText);
    // The picture bytes are written as base64 so that any file type fits in a JSON string.
    o.insert(QStringLiteral("picture"), QString::fromLatin1(e.picture.toBase64()));
    return o;
}

} // namespace

bool TemplateJson::read(const QJsonObject &root, LabelTemplate *t, QString *reason)
{
    QString problem;
    // Every Reader in this call records into `problem`, so the first bad key anywhere is the one
    // reported.
    Reader top(root, QStringLiteral("양식"), &problem);
    top.text("name", &t->name);
    SheetLayout &l = t->layout;
    Reader paper(root.value(QStringLiteral("paper")).toObject(), QStringLiteral("용지"), &problem);
    // paper and sheet are required objects, and missing either fails at once with its own message.
    // elements may be absent, which gives a template with no elements.
    if (!root.value(QStringLiteral("paper")).isObject() || !root.value(QStringLiteral("sheet")).isObject()) {
        *reason = QStringLiteral("용지나 배치 정보가 없습니다");
        return false;
    }
    // Width and height are read into locals seeded from the current size, then stored together.
    double pw = l.paperSize.width(), ph = l.paperSize.height();
    paper.text("name", &l.paperName);
    paper.number("width", &pw, 1, 5000);
    paper.number("height", &ph, 1, 5000);
    l.paperSize = QSizeF(pw, ph);
    Reader sheet(root.value(QStringLiteral("sheet")).toObject(), QStringLiteral("배치"), &problem);
    double lw = l.labelSize.width(), lh = l.labelSize.height();
    sheet.number("marginLeft", &l.marginLeft, 0, 5000);
    sheet.number("marginTop", &l.marginTop, 0, 5000);
    sheet.integer("across", &l.across, 1, 500);
    sheet.integer("down", &l.down, 1, 500);
    sheet.number("labelWidth", &lw, 0.1, 5000);
    sheet.number("labelHeight", &lh, 0.1, 5000);
    l.labelSize = QSizeF(lw, lh);
    sheet.number("spacingX", &l.spacingX, 0, 5000);
    sheet.number("spacingY", &l.spacingY, 0, 5000);
    sheet.choice("shape", &l.shape, shapeNames);
    sheet.number("cornerRadius", &l.cornerRadius, 0, 5000);
    sheet.boolean("frame", &l.frame);
    // Up to ±100 is accepted here; TemplateFile then holds the offset to SheetLayout::maxOffset
    // through fitProblem.
    sheet.number("offsetX", &l.offsetX, -100, 100);
    sheet.number("offsetY", &l.offsetY, -100, 100);
    const QJsonValue elements = root.value(QStringLiteral("elements"));
    if (!elements.isUndefined() && !elements.isArray())
        top.fail("elements");
    // Elements are replaced, not added to. On failure t keeps whatever was read so far, which is
    // why fromJson reads into a fresh template.
    t->elements.clear();
    const QJsonArray array = elements.toArray();
    // Stops at the first problem, including a wrong type for elements found above, in which case
    // no element is read.
    for (int i = 0; i < array.size() && problem.isEmpty(); ++i) {
        LabelElement element;
        if (readElement(array.at(i), i, &element, &problem))
            t->elements << element;
    }
    *reason = problem;
    return problem.isEmpty();
}

QJsonObject TemplateJson::write(const LabelTemplate &t)
{
    const SheetLayout &l = t.layout;
    QJsonObject paper{{QStringLiteral("name"), l.paperName},
                      {QStringLiteral("width"), l.paperSize.width()},
                      {QStringLiteral("height"), l.paperSize.height()}};
    QJsonObject sheet{{QStringLiteral("marginLeft"), l.marginLeft},
                      {QStringLiteral("marginTop"), l.marginTop},
                      {QStringLiteral("across"), l.across},
                      {QStringLiteral("down"), l.down},
                      {QStringLiteral("labelWidth"), l.labelSize.width()},
                      {QStringLiteral("labelHeight"), l.labelSize.height()},
                      {QStringLiteral("spacingX"), l.spacingX},
                      {QStringLiteral("spacingY"), l.spacingY},
                      {QStringLiteral("shape"), nameOf(l.shape, shapeNames)},
                      {QStringLiteral("cornerRadius"), l.cornerRadius},
                      {QStringLiteral("frame"), l.frame},
                      {QStringLiteral("offsetX"), l.offsetX},
                      {QStringLiteral("offsetY"), l.offsetY}};
    QJsonArray elements;
    for (const LabelElement &e : t.elements)
        elements.append(writeElement(e));
    // The format tag and version are not part of this object; TemplateFile::toJson adds them.
    return QJsonObject{{QStringLiteral("name"), t.name},
                       {QStringLiteral("paper"), paper},
                       {QStringLiteral("sheet"), sheet},
                       {QStringLiteral("elements"), elements}};
}
