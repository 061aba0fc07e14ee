// Level links: "#level=" and the level file deflated and base64url-encoded, with "&keys=" and
// the link letters of a win when it carries one. Opening the link in the address (at start and
// whenever it changes), refusing a damaged one before any of it reaches the game, and making
// links of the level as it stands.

// The largest level file Save can write: 3,757 lines, each at most 11 characters (a minus
// sign and ten digits) and CR LF.
const kLargestLevelFile = 3757 * (11 + 2);
// The longest code a level file can give: its 48,841 bytes kept as deflate's stored blocks
// are 65,128 characters of base64url, and a few more block headers keep it under this. A
// longer code is refused before any of it is decoded.
const kLongestLinkCode = 65200;
// The most key presses a link may hold.
export const kMostLinkKeys = 10000;

const number = (value) => value.toLocaleString("en-US");

function base64url(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

// The bytes of a link's code, or null when it is not base64url.
function unbase64url(code) {
  if (!/^[A-Za-z0-9_-]*$/.test(code) || code.length % 4 === 1) return null;
  const text = atob(code.replace(/-/g, "+").replace(/_/g, "/"));
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

async function deflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate-raw"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// Inflates at most limit bytes: {bytes}, {tooLarge: true} as soon as the output passes the
// limit (the rest is never inflated), or {broken: true}.
async function inflate(bytes, limit) {
  const reader = new Blob([bytes]).stream()
      .pipeThrough(new DecompressionStream("deflate-raw")).getReader();
  const chunks = [];
  let size = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > limit) {
        reader.cancel().catch(() => {});
        return { tooLarge: true };
      }
      chunks.push(value);
    }
  } catch (error) {
    return { broken: true };
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return { bytes: out };
}

// The link in the address: {code, keys}, keys null without "&keys=", or null for no link.
function linkParts() {
  const match = /^#level=([^&]*)(?:&keys=(.*))?$/.exec(location.hash);
  return match ? { code: match[1], keys: match[2] ?? null } : null;
}

// The turn's keys by their link letters and back (the form's turnKeys, in the order the page
// names them), and why a link's key presses are refused (null when each is one of the letters
// and there are not too many).
export function linkLetters(turnKeys) {
  const codes = new Map(turnKeys.map(({ code, letter }) => [letter, code]));
  const letters = new Map(turnKeys.map(({ code, letter }) => [code, letter]));
  const named = turnKeys.map(({ letter }) => letter);
  const list = named.slice(0, -1).join(", ") + " and " + named.at(-1);
  return {
    codeOf: (letter) => codes.get(letter),
    letterOf: (code) => letters.get(code),
    problem(keys) {
      // "&keys=" with nothing after it holds no win to play.
      if (keys.length === 0) return "there are none.";
      if (keys.length > kMostLinkKeys) {
        return "there are " + number(keys.length) + " of them, more than the " +
            number(kMostLinkKeys) + " a link may hold.";
      }
      for (const letter of keys) {
        if (!codes.has(letter)) return "\"" + letter + "\" is not one of the letters " + list + ".";
      }
      return null;
    },
  };
}

// parts: the game (web/game.js), the form's description, message(text, error), which shows a
// box, say(text), the status line, opens(), the number of the levels opened so far (the play
// layer's status.opened), and field, the header's field of the link.
export function createLinks(parts) {
  const { game, form, message, say, opens, field } = parts;
  // The link letters of the form's turn keys.
  const letters = linkLetters(form.turnKeys);

  // Told after each link opened, in the game's queue: opened(loaded, keys), loaded whether its
  // level was loaded, keys the win it carries (null for none).
  const listeners = [];

  async function openLink(code) {
    const packed = code.length > kLongestLinkCode ? null : unbase64url(code);
    const level = packed === null ? { broken: true } : await inflate(packed, kLargestLevelFile);
    if (level.broken) {
      await message("The level link is damaged: its code does not decode.", true);
      return;
    }
    if (level.tooLarge) {
      await message("The level link is refused: its level would be larger than " +
                    kLargestLevelFile + " bytes, the most a level file can have.", true);
      return;
    }
    const path = form.folders.link + "/level.txt";
    game.files.write(path, level.bytes);
    await game.openLevel(path);
  }

  // Opens the link in the address, inside the game's queue; key presses it carries are checked
  // before its level is read.
  async function openAddress() {
    const link = linkParts();
    if (link === null) return;
    const problem = link.keys === null ? null : letters.problem(link.keys);
    if (problem !== null) {
      await message("The link's key presses are damaged: " + problem, true);
      return;
    }
    const before = opens();
    await openLink(link.code);
    const loaded = opens() !== before;
    for (const listener of listeners) listener(loaded, link.keys);
  }

  // The level file's bytes as a link, with the key presses of a win when there are any.
  async function levelLink(bytes, keys) {
    const code = base64url(await deflate(bytes));
    return location.origin + location.pathname + "#level=" + code + (keys ? "&keys=" + keys : "");
  }

  // Puts a link in the header's field and on the clipboard, given the promise of the link (or of
  // null when there is none). It must be called within the press that asks for the link: the
  // clipboard is asked at once, with the link to come, because WebKit lets a page write to the
  // clipboard only during the press itself, not once the link has been made. Where the clipboard
  // is refused, the link is selected in its field to be copied from there.
  function showLink(linkToCome) {
    const link = Promise.resolve(linkToCome);
    const text = link.then((made) => {
      if (!made) throw new Error("no link");
      return made;
    });
    let copied;
    try {
      copied = typeof ClipboardItem === "function" && navigator.clipboard.write
        ? navigator.clipboard.write([new ClipboardItem({
          "text/plain": text.then((made) => new Blob([made], { type: "text/plain" })),
        })])
        : text.then((made) => navigator.clipboard.writeText(made));
    } catch (error) {
      copied = Promise.reject(error);
    }
    copied.catch(() => {});
    return link.then(async (made) => {
      if (!made) return;
      field.value = made;
      try {
        await copied;
        say("Link copied.");
      } catch (error) {
        field.select();
        say("Link ready: copy it from the field.");
      }
    });
  }

  // The link to the level as it stands, or null when it could not be written.
  async function copyLink() {
    const bytes = game.levelBytes(form.folders.link + "/current.txt");
    if (bytes === null) {
      say("The level could not be written for its link.");
      return null;
    }
    return levelLink(bytes);
  }

  return {
    letters,
    openAddress: () => game.send(openAddress),
    // For the press of "Copy a link to this level": the link is made in the game's queue, and
    // the clipboard asked for it at once.
    copyLink: () => showLink(game.send(copyLink).catch(() => null)),
    levelLink,
    showLink,
    opened: (listener) => listeners.push(listener),
  };
}
