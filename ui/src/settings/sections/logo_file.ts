// A logo file as the company record can keep it: a PNG, JPEG or SVG data URL of at most 32768
// bytes. A larger raster image is scaled down (its longer side to 640 px, then by a fifth per
// try, with falling quality) until it fits; an SVG is never redrawn, so a large one is refused.
// The logo is only ever shown as an image (<img>, <image>), where an SVG runs no script and
// loads nothing from outside; the PDF leaves SVG logos out.

export type LogoErrorCode =
  "invalidType" | "inputTooLarge" | "tooLargeAfterResize" | "processingFailed";

export class LogoValidationError extends Error {
  constructor(readonly code: LogoErrorCode) {
    super(`The logo was refused: ${code}.`);
    this.name = "LogoValidationError";
  }
}

export const LOGO_TYPES = ["image/png", "image/jpeg", "image/svg+xml"];
export const INPUT_LIMIT = 2097152;
export const LOGO_LIMIT = 32768;
const LONGEST_SIDE = 640;
const ATTEMPTS = 8;

export interface Size {
  width: number;
  height: number;
}

// What drawing needs from the page: reading a file, decoding an image and encoding it again at
// a size and quality. The browser's are below; tests may pass their own.
export interface LogoTools {
  readDataUrl(file: Blob): Promise<string>;
  decode(file: Blob): Promise<Size & { draw: unknown }>;
  encode(
    image: unknown,
    size: Size,
    type: string,
    quality: number,
  ): Promise<string>;
}

// The size of the first attempt: the longer side at most 640 px, never enlarged.
export function firstSize(size: Size): Size {
  const scale = Math.min(
    1,
    LONGEST_SIDE / Math.max(size.width, size.height, 1),
  );
  return shrink(size, scale);
}

export function shrink(size: Size, factor: number): Size {
  return {
    width: Math.max(1, Math.round(size.width * factor)),
    height: Math.max(1, Math.round(size.height * factor)),
  };
}

export function attemptQuality(attempt: number): number {
  return Math.max(0.55, 0.9 - 0.06 * attempt);
}

const utf8Length = (text: string) => new TextEncoder().encode(text).length;

export async function validateLogoFile(
  file: File,
  tools: LogoTools = browserTools,
): Promise<string> {
  if (!LOGO_TYPES.includes(file.type))
    throw new LogoValidationError("invalidType");
  if (!Number.isFinite(file.size) || file.size > INPUT_LIMIT)
    throw new LogoValidationError("inputTooLarge");
  try {
    const url = await tools.readDataUrl(file);
    if (utf8Length(url) <= LOGO_LIMIT) return url;
    if (file.type === "image/svg+xml")
      throw new LogoValidationError("tooLargeAfterResize");
    const image = await tools.decode(file);
    const type = file.type === "image/jpeg" ? "image/jpeg" : "image/png";
    let size = firstSize(image);
    for (let attempt = 0; attempt < ATTEMPTS; attempt++) {
      const encoded = await tools.encode(
        image.draw,
        size,
        type,
        attemptQuality(attempt),
      );
      if (utf8Length(encoded) <= LOGO_LIMIT) return encoded;
      size = shrink(size, 0.8);
    }
  } catch (error) {
    if (error instanceof LogoValidationError) throw error;
    throw new LogoValidationError("processingFailed");
  }
  throw new LogoValidationError("tooLargeAfterResize");
}

const browserTools: LogoTools = {
  readDataUrl(file) {
    return new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(String(reader.result));
      reader.onerror = () => reject(reader.error);
      reader.readAsDataURL(file);
    });
  },
  async decode(file) {
    const bitmap = await createImageBitmap(file);
    return { width: bitmap.width, height: bitmap.height, draw: bitmap };
  },
  async encode(image, size, type, quality) {
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext("2d");
    if (!context) throw new Error("no drawing surface");
    context.drawImage(image as ImageBitmap, 0, 0, size.width, size.height);
    return canvas.toDataURL(type, quality);
  },
};
