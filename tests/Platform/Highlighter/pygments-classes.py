# Reads [{"lexer": name, "code": text}, ...] as JSON on standard input and prints, for each sample,
# one character per code point: "1" where pygments calls it a comment or a string, else "0".
# Preprocessor lines are filed under Comment.Preproc(File) by pygments although they are code, so they
# do not count as comments.
import json
import sys

from pygments.lexers import get_lexer_by_name
from pygments.token import Comment, String

out = []
for sample in json.load(sys.stdin):
    lexer = get_lexer_by_name(sample["lexer"], stripnl=False, ensurenl=False, stripall=False)
    flags = []
    for token, value in lexer.get_tokens(sample["code"]):
        preprocessor = token in Comment.Preproc or token in Comment.PreprocFile
        comment = token in Comment and not preprocessor
        flag = "1" if comment or token in String else "0"
        flags.append(flag * len(value))
    out.append("".join(flags))
json.dump(out, sys.stdout)
