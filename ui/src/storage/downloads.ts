// Every file the program offers the user goes one way, and this is the page's half of it. The
// host answers an offer either with where it saved the file in the Downloads folder (the window)
// or with the file itself, which the browser then downloads like any other (serve mode). The
// line the user reads says where the file went, or why it did not.
import type { DownloadAnswer } from "../bridge/api";
import { errorCode } from "../bridge/errors";
import { t } from "../i18n";

// What a feature says about its own file: a text with {path}, and its two failures.
export interface DownloadTexts {
  saved: string;
  noFolder: string;
  failed: string;
}

export interface DownloadNote {
  text: string;
  problem: boolean;
}

const OBJECT_URL_LIFETIME_MS = 60000;

function bytesOf(base64: string) {
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Hands the file to the browser's own downloads.
function browserDownload(
  fileName: string,
  mediaType: string,
  contentBase64: string,
) {
  const url = URL.createObjectURL(
    new Blob([bytesOf(contentBase64)], { type: mediaType }),
  );
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.hidden = true;
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The browser has taken the file by the time the click returns; a large one may still be
  // read from the address for a moment.
  setTimeout(() => URL.revokeObjectURL(url), OBJECT_URL_LIFETIME_MS);
}

function failureNote(error: unknown, texts: DownloadTexts): DownloadNote {
  const code = errorCode(error, ["noDownloadsFolder", "noFreeName"], "failed");
  if (code === "noFreeName") {
    const { name, last } = error as { name?: string; last?: string };
    return { text: t("app.downloads.noFreeName", { name, last }), problem: true };
  }
  return {
    text: t(code === "noDownloadsFolder" ? texts.noFolder : texts.failed),
    problem: true,
  };
}

export async function saveToDownloads(
  offer: () => Promise<DownloadAnswer>,
  texts: DownloadTexts,
): Promise<DownloadNote> {
  let answer: DownloadAnswer;
  try {
    answer = await offer();
  } catch (error) {
    return failureNote(error, texts);
  }
  if ("path" in answer)
    return { text: t(texts.saved, { path: answer.path }), problem: false };
  try {
    browserDownload(answer.fileName, answer.mediaType, answer.contentBase64);
  } catch (error) {
    console.warn("The browser could not be handed the file:", error);
    return { text: t(texts.failed), problem: true };
  }
  return {
    text: t("app.downloads.offered", { fileName: answer.fileName }),
    problem: false,
  };
}

// The raw text of damaged stored data (the start-up screen, the load report).
export const RAW_DOWNLOAD_TEXTS: DownloadTexts = {
  saved: "app.storageBootstrap.rawSaved",
  noFolder: "app.storageBootstrap.rawNoDownloadsFolder",
  failed: "app.storageBootstrap.rawNotSaved",
};
