# Links the second comment of a LibreOffice-written .docx to the first as its reply, the way
# Word records replies (w14:paraId on the comments' paragraphs, word/commentsExtended.xml with
# w15:paraIdParent): LibreOffice 7.4 writes the comments but not the link.
import sys
import zipfile

W14 = "http://schemas.microsoft.com/office/word/2010/wordml"
W15 = "http://schemas.microsoft.com/office/word/2012/wordml"
EXTENDED = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    f'<w15:commentsEx xmlns:w15="{W15}">'
    '<w15:commentEx w15:paraId="0A000001" w15:done="0"/>'
    '<w15:commentEx w15:paraId="0A000002" w15:paraIdParent="0A000001" w15:done="0"/>'
    "</w15:commentsEx>"
)

path = sys.argv[1]
with zipfile.ZipFile(path) as source:
    entries = [(info, source.read(info.filename)) for info in source.infolist()]

with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
    for info, data in entries:
        text = data.decode("utf-8") if info.filename.endswith((".xml", ".rels")) else None
        if info.filename == "word/comments.xml":
            # Each comment has one paragraph: the first two paragraphs are theirs.
            for number in (1, 2):
                text = text.replace("<w:p>", f'<w:p w14:paraId="0A00000{number}">', 1)
        elif info.filename == "[Content_Types].xml":
            text = text.replace(
                "</Types>",
                '<Override PartName="/word/commentsExtended.xml" ContentType='
                '"application/vnd.openxmlformats-officedocument.wordprocessingml.commentsExtended+xml"/></Types>',
            )
        elif info.filename == "word/_rels/document.xml.rels":
            text = text.replace(
                "</Relationships>",
                '<Relationship Id="rIdReplies" Type="http://schemas.microsoft.com/office/2011/relationships/'
                'commentsExtended" Target="commentsExtended.xml"/></Relationships>',
            )
        target.writestr(info, text.encode("utf-8") if text is not None else data)
    target.writestr("word/commentsExtended.xml", EXTENDED)
