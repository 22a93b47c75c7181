// Values of every Rust shape the debugger prints, as statics so that they
// can be read from the file without running the program.
#![allow(dead_code)]

pub struct Point {
    pub x: i32,
    pub y: i32,
}

pub struct Wrapper(pub i32);

pub struct Unit;

pub enum Shape {
    Circle { r: f64 },
    Rect(i32, i32),
    Empty,
}

#[derive(Clone, Copy)]
pub enum Color {
    Red,
    Green,
    Blue,
}

pub union Bits {
    pub i: u32,
    pub f: f32,
}

pub mod inner {
    pub static DEPTH: u16 = 7;
}

pub static POINT: Point = Point { x: 1, y: 2 };
pub static WRAPPER: Wrapper = Wrapper(5);
pub static UNIT: Unit = Unit;
pub static TUPLE: (i32, u8) = (3, 4);
pub static ARRAY: [i32; 5] = [10, 20, 30, 40, 50];
pub static EMPTY: [i32; 0] = [];
pub static GREETING: &str = "hello";
pub static SLICE: &[i32] = &[1, 2, 3];
pub static CIRCLE: Shape = Shape::Circle { r: 1.5 };
pub static RECT: Shape = Shape::Rect(2, 3);
pub static NOTHING: Shape = Shape::Empty;
pub static SOME: Option<i32> = Some(9);
pub static NONE: Option<i32> = None;
pub static COLOR: Color = Color::Green;
pub static BITS: Bits = Bits { i: 1 };
pub static FLAG: bool = true;
pub static LETTER: char = 'x';
pub static SMILE: char = '\u{1F600}';
pub static BYTE: u8 = 200;
pub static BIG: u64 = 18446744073709551615;
pub static RATIO: f64 = 2.5;
pub static NUMBERS: &[u8; 3] = b"abc";
pub static POINTER: &i32 = &42;

fn area(s: &Shape) -> f64 {
    match s {
        Shape::Circle { r } => 3.0 * r * r,
        Shape::Rect(w, h) => (w * h) as f64,
        Shape::Empty => 0.0,
    }
}

fn main() {
    let total = area(&CIRCLE) + area(&RECT) + area(&NOTHING);
    let b = unsafe { BITS.i };
    std::process::exit((total as i32 + POINT.x + WRAPPER.0 + TUPLE.0 + ARRAY[0]
                        + GREETING.len() as i32 + SLICE[0] + b as i32
                        + SOME.unwrap_or(0) + NONE.unwrap_or(0) + COLOR as i32
                        + FLAG as i32 + LETTER as i32 + SMILE as i32 + BYTE as i32
                        + (BIG & 1) as i32 + RATIO as i32 + NUMBERS[0] as i32
                        + *POINTER + inner::DEPTH as i32) & 0);
}
